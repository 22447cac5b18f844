#pragma once
// The installer's message dialog: a text over a row of buttons, sized by its text,
// and the routines that show it. The wizard asks its questions through AskQuestion.
#include <QDialog>
#include <QPointer>

class QAction;
class QLabel;
class QPushButton;

namespace setup {

class TZRPanel;

class TZRDlgForm : public QDialog {
    Q_OBJECT
public:
    // Modal results: "Да" and "Ок" 1, "Нет" 2, "Отмена" and Esc -1.
    enum { mrYesOk = 1, mrNo = 2, mrCancel = -1 };

    explicit TZRDlgForm(QWidget *parent = nullptr);

    // 0: "Ок"; 1: "Ок" and "Отмена"; 2: "Да" and "Нет"; 3: "Да", "Нет" and "Отмена".
    int Buttons = 0;
    // Focused when shown: 0 "Да", 1 "Нет", 2 "Ок", 3 "Отмена".
    int DefaultButton = 2;
    // 0: centred on the main window (the window the dialog is shown over).
    int Placement = 0;
    QString MessageText;
    // The control that had the keyboard when the dialog was made (placement 1).
    QPointer<QWidget> FocusedBefore;

    TZRPanel *pDlgOk = nullptr, *pEnd = nullptr;
    QLabel *lDlgOk = nullptr;
    QPushButton *bYes = nullptr, *bNo = nullptr, *bOk = nullptr, *bCancel = nullptr;
    QAction *aYes = nullptr, *aNo = nullptr, *aOk = nullptr, *aCancel = nullptr;

    // Sizes the dialog for its text, shows and places its buttons, focuses the
    // default one and places the dialog (run when it is shown).
    void FormShow();

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;   // closing by the title bar counts as "Отмена"
};

// The application's title: the caption of the information boxes. Kept here, not as
// the application's display name, which the window system would add to every
// caption, a question's empty one included.
void SetApplicationTitle(const QString &title);
QString ApplicationTitle();
// An information box with "Ок" over `mainWindow` (the active window when none);
// true when closed with "Ок".
bool ShowMessageBox(const QString &text, QWidget *mainWindow = nullptr);
// A question with "Да" and "Нет"; true for "Да" only (Esc is a refusal).
bool AskQuestion(const QString &text, const QString &caption, int defaultButton, int placement,
                 QWidget *mainWindow = nullptr);
// ShowMessageBox of the part of `text` behind the first "Exception 1.".
bool ShowErrorBox(const QString &text, QWidget *mainWindow = nullptr);
// The part of `text` after the first `prefix`; the whole text without one.
QString TextAfter(const QString &prefix, const QString &text);

}
