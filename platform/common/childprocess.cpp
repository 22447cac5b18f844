#include "platform/common/childprocess.h"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

namespace childprocess {

namespace {
void markCloseOnExec(int fd)
{
    const int flags = ::fcntl(fd, F_GETFD);
    if (flags >= 0 && !(flags & FD_CLOEXEC))
        ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
}
}

void closeOnExecAll()
{
    if (DIR *dir = ::opendir("/proc/self/fd")) {
        const int own = ::dirfd(dir);
        while (const dirent *entry = ::readdir(dir)) {
            char *end = nullptr;
            const long fd = std::strtol(entry->d_name, &end, 10);
            if (end == entry->d_name || *end != '\0' || fd <= 2 || fd == own)
                continue;
            markCloseOnExec(int(fd));
        }
        ::closedir(dir);
        return;
    }
    // No /proc: every possible descriptor.
    long max = ::sysconf(_SC_OPEN_MAX);
    if (max < 0 || max > 65536)
        max = 65536;
    for (int fd = 3; fd < max; ++fd)
        markCloseOnExec(fd);
}

bool startDetached(const QString &program, const QStringList &arguments, const QString &workingDir)
{
    closeOnExecAll();
    return QProcess::startDetached(program, arguments, workingDir);
}

void start(QProcess &process, const QString &program, const QStringList &arguments)
{
    closeOnExecAll();
    process.start(program, arguments);
}

bool openUrl(const QUrl &url, std::function<void()> failedLater)
{
    // The desktop's own opener, started here so that it gets nothing of ours (the
    // platform plug-in would start the same program its own way); without it, what
    // the platform offers.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        closeOnExecAll();
        return QDesktopServices::openUrl(url);
    }
    // Not detached: its exit says whether it found a program. It may also wait for
    // the program it starts, so nothing waits for it here; it is let go on its own
    // (never killed) and forgotten when it ends.
    auto *process = new QProcess;
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer started;
    started.start();
    // Longer than xdg-open takes to find that nothing opens the file; a program it
    // started and that ends later says nothing of the opening.
    constexpr qint64 AnswerMs = 10000;
    QObject::connect(process, &QProcess::finished, process,
                     [process, started, failedLater](int code, QProcess::ExitStatus status) {
                         process->deleteLater();
                         if (failedLater && status == QProcess::NormalExit && code != 0
                             && started.elapsed() < AnswerMs)
                             failedLater();
                     });
    start(*process, opener, {url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
    if (!process->waitForStarted()) {
        process->disconnect();
        delete process;
        return false;
    }
    return true;
}

}
