#pragma once
// Starting other programs: an archived copy of the program, the desktop's opener of a
// printed form, an exported file or a web page, the installer's helpers. Every one of
// them starts without any of this process's open files. The embedded database engine
// opens its database and lock files without close-on-exec; a child that inherited
// them would hold the database's lock for as long as it runs, also after the program
// itself ended, and the program could not open its database again.
#include <QString>
#include <QStringList>
#include <functional>

class QProcess;
class QUrl;

namespace childprocess {

// Marks every open descriptor above standard error close-on-exec, so that nothing
// this process has open reaches a program it starts. Called before each start below;
// descriptors opened later (a new attachment) are marked at the next start.
void closeOnExecAll();

// QProcess::startDetached, after closeOnExecAll().
bool startDetached(const QString &program, const QStringList &arguments, const QString &workingDir);

// QProcess::start, after closeOnExecAll() (a child the caller waits for).
void start(QProcess &process, const QString &program, const QStringList &arguments);

// Opens a file or a page with the desktop's program for it: xdg-open started as
// above, or QDesktopServices::openUrl where there is no xdg-open. False when neither
// can be started or the platform refuses. xdg-open finds the program only after it
// has started: when it ends within a few seconds saying it found none (a non-zero
// exit), `failedLater` is called then, from the event loop.
bool openUrl(const QUrl &url, std::function<void()> failedLater = {});

}
