/*
 * Keeps log lines in memory and, when a file name is set, writes each one to disk at once. The
 * block methods frame their text and pass it through Add piece by piece, so hooks and write errors
 * apply to each piece. When a write fails, Add throws with the line already in memory and the
 * after-hook not called.
 */
#include "core/zrlog.h"

#include "core/appinfo.h"
#include "core/zrfileutils.h"

#include "platform/common/ownfiles.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <stdexcept>
#include <unistd.h>

QString TZRLog::FilePath() const
{
    return FileName.isEmpty() ? QString() : ProgramFile(FileName);
}

void TZRLog::Add(const QString &line)
{
    if (OnBeforeAdd)
        OnBeforeAdd(line);
    m_lines.append(line);
    if (!FileName.isEmpty()) {
        const QString path = FilePath();
        // The reason in the user's words: the log may be refused at the program's start.
        const auto refused = [&path](int err) {
            return std::runtime_error(QStringLiteral("Невозможно записать журнал ошибок %1: %2")
                                          .arg(path, FileWriteCause(path, err))
                                          .toStdString());
        };
        // isDir follows links, so a link to a folder is let past here and left to the write
        // functions.
        if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
            throw refused(EISDIR);
        const QByteArray bytes = line.toUtf8() + '\n';
        if (!AddLog && !m_started) {
            // Without AddLog the first line of this run replaces what earlier runs left:
            // a new file by the one rule of every written file.
            int err = 0;
            if (!ownfiles::WriteWhole(path, [&bytes](QIODevice &out) { out.write(bytes); }, &err))
                throw refused(err);
        } else {
            // Appended only to a plain file of this account's; a link or another
            // account's file under the name is replaced, never written through.
            errno = 0;
            const int fd = ownfiles::OpenToAppend(path);
            if (fd < 0)
                throw refused(errno);
            errno = 0;
            const ssize_t n = ::write(fd, bytes.constData(), size_t(bytes.size()));
            // Taken before close can change errno. A short write sets no errno: 25 of 40 bytes
            // written is reported as ENOSPC.
            const int err = n == bytes.size() ? 0 : errno ? errno : ENOSPC;
            ::close(fd);
            if (err)
                throw refused(err);
        }
        // Reached only after a successful write, so without AddLog a failed first line leaves the
        // next one to replace the file.
        m_started = true;
    }
    if (OnAfterAdd)
        OnAfterAdd(line);
}

namespace {
void addBlock(TZRLog &log, const QString &heading, const QStringList &lines)
{
    const QString rule(50, QLatin1Char('='));
    log.Add(QString());
    log.Add(rule);
    log.Add(ApplicationTitle() + QLatin1Char(' ')
            + QDateTime::currentDateTime().toString(QStringLiteral("(yyyy-MM-dd_hh-mm)")));
    log.Add(rule);
    log.Add(heading);
    for (const QString &line : lines)
        log.Add(line);
    log.Add(rule);
}
}

void TZRLog::AddExceptionBlock(const QString &message)
{
    addBlock(*this, QStringLiteral("Исключение: "), {message});
}

void TZRLog::AddExceptionBlock(const QString &cause, const QString &detail)
{
    const QString said = cause.trimmed();
    const QString own = detail.trimmed();
    // Text found in both is logged once. Cause "A" with detail "B\nC" gives the lines A,
    // "Подробности: B" and C; a detail already contained in the cause is dropped.
    if (said.isEmpty() || said == own) {
        AddExceptionBlock(own.isEmpty() ? said : own);
        return;
    }
    QStringList lines = said.split(QLatin1Char('\n'));
    if (!own.isEmpty() && !said.contains(own)) {
        const QStringList detail = own.split(QLatin1Char('\n'));
        lines << QStringLiteral("Подробности: ") + detail.first() << detail.mid(1);
    }
    addBlock(*this, QStringLiteral("Исключение: "), lines);
}

void TZRLog::AddNoteBlock(const QString &message)
{
    addBlock(*this, QStringLiteral("Сообщение: "), message.split(QLatin1Char('\n')));
}

TZRLog &MainLog()
{
    // Built on the first call and shared by all callers, so the first line from any of them starts
    // the file.
    static TZRLog log = [] {
        TZRLog l;
        l.FileName = QStringLiteral("vertan.err");
        return l;
    }();
    return log;
}

QString ExceptionMessage(const std::exception &e)
{
    // Add's own errors carry UTF-8, as toStdString produces it.
    return QString::fromUtf8(e.what());
}
