#pragma once
// The small message dialog of the program and its three helpers ShowInfo, ShowError and
// AskYesNo, the rule that places a window over a control, and the synthetic key presses
// with which windows leave a dialog and reopen menu positions.
//
// Every message box of the program goes through these helpers. Tests answer them in
// one of two ways:
//  - Tzr_dlgAnswers (below): while one exists no dialog is shown; each dialog is
//    recorded and answered from a queue (the focused button when the queue is empty);
//  - the real event loop: a test finds the visible dialog with Tzr_dlg::Current() (or
//    QApplication::activeModalWidget()) and clicks its buttons or presses keys.
#include <QDialog>
#include <QList>
#include <QRect>
#include <QString>
#include <exception>
#include <functional>

class QAction;
class QLabel;
class QPushButton;
class QScrollArea;
class QWidget;

class Tzr_dlg : public QDialog {
    Q_OBJECT
public:
    // Modal results.
    enum { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

    explicit Tzr_dlg(QWidget *parent = nullptr);

    // 0: "Да" and "Нет"; 1: one button "Отмена"; 2: one button "Закрыть"; 3: one
    // button "OK" (a plain message).
    quint8 Mode = 0;
    // Focused when shown: 0 bYes, 1 bNo, 2 bReady.
    quint8 FocusButton = 0;
    QString Text1, Text2, Text3;

    // The text panel stands in a scroll area. Short texts keep the dialog's own
    // layout (388 by 108, three lines 17 high); a text with more or wider lines makes
    // the dialog grow to fit, up to the screen's available area, and scrolls beyond.
    QScrollArea *sbText = nullptr;
    QWidget *pText = nullptr;
    QLabel *lText1 = nullptr, *lText2 = nullptr, *lText3 = nullptr;
    QWidget *pEnd = nullptr;
    QPushButton *bYes = nullptr, *bReady = nullptr, *bNo = nullptr;
    QAction *aYes = nullptr, *aNo = nullptr, *aReady = nullptr;

    // Puts the texts into the labels and lays the dialog out for them.
    void ShowTexts();
    void ShowButtons();
    // True after ShowTexts when the texts did not fit the standard layout.
    bool Grown() const { return m_grown; }
    void FocusDefault();

    // Shows the dialog modally (or hands it to the test answers) and returns the
    // modal result.
    int ShowModal();

    // The dialog being shown modally right now, or nullptr.
    static Tzr_dlg *Current();

    // Test hook: when set, ShowModal prepares the dialog (texts, buttons) without
    // showing it and returns what the hook answers. Tzr_dlgAnswers sets it.
    using Interceptor = std::function<int(Tzr_dlg &)>;
    static void SetInterceptor(Interceptor hook);

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;   // closing by the title bar: Cancel
    void keyPressEvent(QKeyEvent *event) override;   // Esc: "Нет", also unfocused

private:
    void FormShow();
    bool FitsStandard() const;
    void LayoutStandard();
    void LayoutGrown();
    void PlaceButtons(int clientWidth);
    bool m_grown = false;
};

// One dialog as the test answers saw it.
struct Tzr_dlgSeen {
    quint8 Mode = 0;
    quint8 FocusButton = 0;
    QString Text1, Text2, Text3;
    QRect Geometry;           // where the dialog would have stood
};

// While an instance lives, dialogs are not shown but recorded in `Seen` and answered
// with the queued results in order (Tzr_dlg::mrYes, mrNo, ...); with the queue empty
// a dialog gets the result of its focused button, as Enter would give.
class Tzr_dlgAnswers {
public:
    Tzr_dlgAnswers();
    ~Tzr_dlgAnswers();
    Tzr_dlgAnswers(const Tzr_dlgAnswers &) = delete;
    Tzr_dlgAnswers &operator=(const Tzr_dlgAnswers &) = delete;

    void Push(int modalResult) { m_queue.append(modalResult); }
    int Pending() const { return int(m_queue.size()); }
    QList<Tzr_dlgSeen> Seen;

private:
    QList<int> m_queue;
};

// Messages stand over the window they speak of: over `control` where one is given,
// otherwise centred over the window the user works in (the topmost modal window, such
// as the card that raised the message, else the active window), and centred on the
// screen only when the program has no window. That window is the message's parent.
// Placed so, a message is then moved inside the screen's available area where a part
// of it would stand beyond; its text keeps a margin from both sides of the box.
//
// An information message over `control`, one button "Закрыть".
void ShowInfo(const QString &line1, const QString &line2, const QString &line3,
              QWidget *control = nullptr);
// An error message over the window in use, one button "Отмена". A message holding
// "Exception 1." shows only what follows it. With `e` given, the error block is
// written to the error log after the dialog closes.
void ShowError(const QString &msg, const std::exception *e = nullptr);
// A plain message with one button "OK", over the window in use.
void ShowMessage(const QString &text);
// A question with "Да" and "Нет" placed over `control` by PlaceOverControl; true only
// for "Да". focusButton 0 focuses "Да", 1 "Нет".
bool AskYesNo(const QString &line1, const QString &line2, const QString &line3,
              quint8 focusButton, quint8 align, QWidget *control);

// Places top-level `window` over `control`: vertically centred; align 0 centred
// horizontally, 1 right edges aligned 11 pixels in, other values keep Left. The
// window is not kept inside the screen. Without a control it is centred on the screen.
void PlaceOverControl(QWidget *window, QWidget *control, int align);
void CenterOnScreen(QWidget *window);
// Moves a window that lies partly off its screen's available area back inside it (a
// window larger than the area keeps its top-left corner in it).
void KeepOnScreen(QWidget *window);

// Synthetic key presses (Qt::Key values), queued for the window they are sent for: the
// topmost modal window (the one a dialog that has just closed returns to), else the
// active window, else the program's only visible window. A key is delivered, in its
// order, to the focused widget of that window (an open pop-up menu or a keyboard
// grabber first) once the window is active again, as the window system makes it a
// moment after a dialog over it closed. It is dropped when its window closes, when
// another window becomes active first, or after a second and a half of waiting. A
// pressed modifier key (Alt, Ctrl, Shift) stays in the modifiers of the following
// events until it is released.
void SendKeyDown(int key);
void SendKeyUp(int key);
// `count` presses each followed by its release; nothing when count <= 0.
void SendKeyStrokes(int key, int count);
// While held, synthetic keys wait in the queue (in their order) instead of going to
// whatever holds the keyboard now: a tool-button menu asked to open again while its
// own loop still unwinds holds the keys meant for it until it is open.
void HoldSyntheticKeys(bool hold);
// Synthetic keys sent and neither delivered nor dropped yet (of `window` only, when
// given).
int PendingSyntheticKeys(const QWidget *window = nullptr);
