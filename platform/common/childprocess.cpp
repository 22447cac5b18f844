#include "platform/common/childprocess.h"

#include <QDesktopServices>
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

bool openUrl(const QUrl &url)
{
    // The desktop's own opener, started here so that it gets nothing of ours (the
    // platform plug-in would start the same program its own way); without it, what
    // the platform offers.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!opener.isEmpty())
        return startDetached(opener, {url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)},
                             QString());
    closeOnExecAll();
    return QDesktopServices::openUrl(url);
}

}
