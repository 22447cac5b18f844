#pragma once
// The program's application object: every exception that leaves an event handler
// uncaught goes to the connection data module's handler (the error log and the
// message box) instead of ending the program.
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
