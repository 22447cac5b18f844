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
