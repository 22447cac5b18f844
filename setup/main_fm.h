#pragma once
// The installer's wizard: a start page on which the user names the target folder and
// sees what it holds and what will be done, and a finish page with the progress memo.
// The operations run on a worker thread; the window stays responsive and both
// buttons stay disabled until the operation returns.
#include "setup/installer.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTimer;
class QToolButton;
class QWidget;

// In a namespace of its own: the reporting program's main window has the same name,
// and the installer's library links the core.
namespace setup {

class TMain_fm : public QDialog {
    Q_OBJECT
public:
    // `installer` is loaded (setup.ini read); the window evaluates its default folder.
    explicit TMain_fm(TInstaller &installer, QWidget *parent = nullptr);
    ~TMain_fm() override;

    TInstaller &Installer;
    QPushButton *bNext = nullptr, *bCancel = nullptr;
    QStackedWidget *pcWizard = nullptr;
    QWidget *tsStart = nullptr, *tsFinish = nullptr;
    QLineEdit *ePath = nullptr;
    QToolButton *ePathButton = nullptr;
    QLabel *lProgVers = nullptr, *lProgTodo = nullptr;
    QPlainTextEdit *mProgress = nullptr;

    // The folder text changed: the evaluation follows once typing pauses.
    void ePathChange();
    // Evaluates the folder now (what the pause ends in).
    void EvaluateNow();
    void ePathEditButtons0Click();
    void bNextClick();
    void bCancelClick();
    bool Running() const { return m_worker != nullptr; }
    // Milliseconds of the typing pause (tests shorten it).
    void SetCheckDelay(int ms);

signals:
    void OperationFinished(bool ok);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void AddLine(const QString &text);
    void ShowEvaluation();
    void Done(bool ok);
    QTimer *m_check = nullptr;
    QThread *m_worker = nullptr;
    bool m_ok = false;
    int m_lines = 0;   // lines in the memo since it was cleared
};

}
