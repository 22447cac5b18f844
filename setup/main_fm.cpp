#include "setup/main_fm.h"

#include "setup/setupfiles.h"
#include "setup/zrdlgform.h"
#include "core/zrfiledialog.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTextCursor>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace setup {

TMain_fm::TMain_fm(TInstaller &installer, QWidget *parent) : QDialog(parent), Installer(installer)
{
    setObjectName(QStringLiteral("Main_fm"));
    setWindowTitle(Installer.Caption());
    SetApplicationTitle(Installer.Caption());
    resize(494, 355);

    pcWizard = new QStackedWidget(this);
    tsStart = new QWidget(pcWizard);
    tsFinish = new QWidget(pcWizard);
    pcWizard->addWidget(tsStart);
    pcWizard->addWidget(tsFinish);

    auto *start = new QVBoxLayout(tsStart);
    start->addWidget(new QLabel(QStringLiteral("Каталог установки Программы"), tsStart));
    auto *pathRow = new QHBoxLayout;
    ePath = new QLineEdit(tsStart);
    ePath->setObjectName(QStringLiteral("ePath"));
    ePathButton = new QToolButton(tsStart);
    ePathButton->setText(QStringLiteral("…"));
    ePathButton->setFocusPolicy(Qt::NoFocus);
    pathRow->addWidget(ePath);
    pathRow->addWidget(ePathButton);
    start->addLayout(pathRow);
    lProgVers = new QLabel(tsStart);
    lProgVers->setWordWrap(true);
    lProgTodo = new QLabel(tsStart);
    lProgTodo->setWordWrap(true);
    lProgTodo->setStyleSheet(QStringLiteral("color: blue"));
    start->addWidget(lProgVers);
    start->addWidget(lProgTodo);
    start->addStretch();

    auto *finish = new QVBoxLayout(tsFinish);
    mProgress = new QPlainTextEdit(tsFinish);
    mProgress->setReadOnly(true);
    mProgress->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    finish->addWidget(mProgress);

    bNext = new QPushButton(QStringLiteral("Установить"), this);
    bCancel = new QPushButton(QStringLiteral("Отмена"), this);
    bNext->setFixedSize(75, 25);
    bCancel->setFixedSize(75, 25);
    bNext->setAutoDefault(false);
    bCancel->setAutoDefault(false);
    bNext->installEventFilter(this);
    bCancel->installEventFilter(this);
    ePath->installEventFilter(this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bNext);
    buttons->addWidget(bCancel);
    auto *all = new QVBoxLayout(this);
    all->addWidget(pcWizard);
    all->addLayout(buttons);

    m_check = new QTimer(this);
    m_check->setSingleShot(true);
    m_check->setInterval(300);
    connect(m_check, &QTimer::timeout, this, &TMain_fm::EvaluateNow);
    connect(bNext, &QPushButton::clicked, this, &TMain_fm::bNextClick);
    connect(bCancel, &QPushButton::clicked, this, &TMain_fm::bCancelClick);
    connect(ePathButton, &QToolButton::clicked, this, &TMain_fm::ePathEditButtons0Click);
    auto *ins = new QShortcut(QKeySequence(Qt::Key_Insert), ePath, nullptr, nullptr, Qt::WidgetShortcut);
    connect(ins, &QShortcut::activated, this, &TMain_fm::ePathEditButtons0Click);

    pcWizard->setCurrentWidget(tsStart);
    bNext->setEnabled(false);
    connect(ePath, &QLineEdit::textChanged, this, &TMain_fm::ePathChange);
    ePath->setText(Installer.DefaultTarget());
    EvaluateNow();
}

TMain_fm::~TMain_fm()
{
    if (m_worker) {
        m_worker->wait();
        delete m_worker;
    }
}

void TMain_fm::SetCheckDelay(int ms)
{
    m_check->setInterval(ms);
}

void TMain_fm::ePathChange()
{
    // The check opens the copy's database: not at every keystroke, and the button
    // waits for the answer about the text as it now stands.
    bNext->setEnabled(false);
    m_check->start();
}

void TMain_fm::EvaluateNow()
{
    m_check->stop();
    Installer.EvaluateTarget(ePath->text());
    ShowEvaluation();
}

void TMain_fm::ShowEvaluation()
{
    lProgVers->setText(Installer.lProgVers);
    lProgTodo->setText(Installer.lProgTodo);
    if (Installer.CanInstall) {
        bNext->setText(QStringLiteral("Установить"));
        bNext->setEnabled(true);
    } else if (Installer.CanUpdate || Installer.Held) {
        // A copy held by the running program: "Обновить" checks it again.
        bNext->setText(QStringLiteral("Обновить"));
        bNext->setEnabled(true);
    } else {
        // Refused, the button keeps the name of what the page is about: under
        // "Обновление невозможно" it is the update that cannot be done.
        bNext->setText(Installer.InstalledCopy ? QStringLiteral("Обновить") : QStringLiteral("Установить"));
        bNext->setEnabled(false);
    }
}

void TMain_fm::ePathEditButtons0Click()
{
    if (Running() || pcWizard->currentWidget() != tsStart)
        return;
    // The dialog opens at the folder typed, or the nearest of its parents that exists.
    const QString dir = ZRChooseFolder(this, QString(), setupfiles::NearestExistingFolder(ePath->text()));
    if (!dir.isEmpty())
        ePath->setText(dir);
}

void TMain_fm::bNextClick()
{
    if (Running())
        return;
    if (bNext->text() == QStringLiteral("Готово")) {
        close();
        return;
    }
    // A copy whose program was running is checked again: the user may have closed it.
    if (m_check->isActive() || Installer.Held)
        EvaluateNow();
    QString question;
    if (Installer.CanInstall)
        question = QStringLiteral("Продолжить установку");
    else if (Installer.CanUpdate)
        question = QStringLiteral("Продолжить обновление");
    else
        return;
    if (!AskQuestion(question, QString(), 1, 0, this))
        return;
    bNext->setEnabled(false);
    bCancel->setEnabled(false);
    pcWizard->setCurrentWidget(tsFinish);
    mProgress->clear();
    m_lines = 0;
    Installer.Memo = [this](const QString &text) {
        QMetaObject::invokeMethod(this, [this, text] { AddLine(text); }, Qt::QueuedConnection);
    };
    m_worker = QThread::create([this] { m_ok = Installer.RunChosen(); });
    connect(m_worker, &QThread::finished, this, [this] { Done(m_ok); }, Qt::QueuedConnection);
    m_worker->start();
}

void TMain_fm::AddLine(const QString &text)
{
    // Every line its own, an empty first one too (appending to an empty memo would
    // write the next line into that same first line).
    QTextCursor end(mProgress->document());
    end.movePosition(QTextCursor::End);
    if (m_lines++ > 0)
        end.insertBlock();
    end.insertText(text);
    mProgress->moveCursor(QTextCursor::End);
    mProgress->ensureCursorVisible();
}

void TMain_fm::Done(bool ok)
{
    if (m_worker) {
        m_worker->wait();
        delete m_worker;
        m_worker = nullptr;
    }
    // Memo lines queued before the end arrive first: the finished signal was queued
    // after them on the same thread.
    bNext->setText(QStringLiteral("Готово"));
    bNext->setEnabled(true);
    // The keyboard is on "Готово", and shows there as after Tab: Return ends the wizard.
    setAttribute(Qt::WA_KeyboardFocusChange);
    bNext->setFocus(Qt::TabFocusReason);
    emit OperationFinished(ok);
}

void TMain_fm::bCancelClick()
{
    close();
}

void TMain_fm::reject()
{
    if (!Running())
        QDialog::reject();
}

void TMain_fm::closeEvent(QCloseEvent *event)
{
    // An operation under way is not abandoned half done.
    if (Running())
        event->ignore();
    else
        QDialog::closeEvent(event);
}

bool TMain_fm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress
        && !(static_cast<QKeyEvent *>(event)->modifiers() & ~Qt::KeypadModifier)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Return presses the button that has the keyboard, as Space does; in the
        // folder it presses "Установить" ("Обновить") once the folder is checked.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == bNext || watched == bCancel) {
                static_cast<QPushButton *>(watched)->click();
                return true;
            }
            if (watched == ePath) {
                // The folder is checked again as it now stands (the program that
                // held its copy may have ended), then its operation is offered.
                EvaluateNow();
                if (Installer.CanInstall || Installer.CanUpdate)
                    bNext->click();
                return true;
            }
        }
    }
    if ((watched == bNext || watched == bCancel) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Left || key == Qt::Key_Up) {
            focusNextPrevChild(false);
            return true;
        }
        if (key == Qt::Key_Right || key == Qt::Key_Down) {
            focusNextPrevChild(true);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}
