#pragma once
// The program's application object: every exception that leaves an event handler
// uncaught goes to the connection data module's handler (the error log and the
// message box) instead of ending the program.
//
// It also ends the program on SIGTERM, SIGINT (Ctrl+C) and SIGHUP as "Завершить
// работу" does, without the question: the windows close, the transactions roll back,
// the database is detached, and the program exits with status 0.
#include <QApplication>

class TZRApplication : public QApplication {
public:
    TZRApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

class QWidget;

// The application's hint, the long hint of the program as a whole: the main window's
// caption. Long hints are status tips here, so it is kept as the main window's status
// tip (shown by a status bar wherever no control has a hint of its own); it is not a
// tool tip, which would pop up over the whole window.
QString ApplicationHint();
void SetApplicationHint(QWidget *mainWindow, const QString &hint);
// Installs the handling of SIGTERM, SIGINT and SIGHUP described above on the running
// application (QCoreApplication must exist). The embedded database engine installs
// handlers of its own for SIGINT and SIGTERM when it is first used, which would shut
// its connections down and leave the program running; so ours are put back right
// after every attachment, and checked again each time the event loop goes idle.
void InstallTerminationSignals();

// A window without a title of its own shows a blank title bar: the windowing system
// would otherwise put the program's name there ("vertan"), which no window is called.
// The widget keeps its empty title; only what the title bar shows is a blank. The
// program's application object installs it; a test may install it on its own.
void InstallBlankWindowTitles(QApplication *app);

// Every control that has the keyboard shows it from the moment it has it: the style
// draws focus frames (a dialog's button, a list's current cell) only after a key moved
// the focus, so a dialog opened on a button showed none and Return acted unseen; and
// the main menu bar's item that has the keyboard (the program sends Alt itself) is
// drawn highlighted, not only while its drop-down is open. The program's application
// object installs it; a test may install it on its own.
void InstallKeyboardCues(QApplication *app);

// The signal handling's idle check (public for tests): true when all three signals
// lead to the program's handler; otherwise puts it back and returns false.
bool EnsureTerminationHandlers();

// Ends the program as a termination signal does (what the handler runs in the event
// loop): modal windows closed, the main window closed without its question, every
// event loop left with status 0.
void EndProgramOnSignal(int signalNumber);
