/*
 * Makes folders, copies trees and large files, passes on ownership, and renames, swaps or removes
 * entries for the installer. The functions share no state: each gives its outcome through its
 * return value and the caller's out-parameters. Where a system call fails, its errno becomes the
 * user's text, either through FolderCreateCause or through the shared FileReadCause and
 * FileWriteCause. Tree walks do not descend into links, and a dangling link counts as an entry
 * that is there.
 */
#include "setup/setupfiles.h"

#include "core/zrfileutils.h"
#include "platform/common/ownfiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace setupfiles {

QString ExpandHome(const QString &path)
{
    // Only the account's own home is expanded: "~/zr" becomes the home folder plus "/zr", while
    // "~other/zr" comes back unchanged.
    if (path == QLatin1String("~"))
        return QDir::homePath();
    if (path.startsWith(QLatin1String("~/")))
        return QDir::homePath() + path.mid(1);
    return path;
}

QString FolderCreateCause(const QString &parent, int err)
{
    switch (err) {
    case EACCES:
    case EPERM:
        return parent.isEmpty() ? QStringLiteral("нет права записи") : QStringLiteral("нет права записи в каталог ") + parent;
    case EROFS:
        return QStringLiteral("диск открыт только для чтения");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("на диске нет места");
    case ENAMETOOLONG:
        return QStringLiteral("слишком длинное имя");
    case EEXIST:
    case ENOTDIR:
        return QStringLiteral("на его месте файл");
    // An empty answer tells MakeFolder to give the error number and the system's own text instead.
    default:
        return {};
    }
}

// Works in two passes: upwards to collect what is missing, then downwards to make it. The
// out-parameters are written without a null test, so the caller must pass all of them.
bool MakeFolder(const QString &folder, QString *created, QString *failed, QString *why, QString *detail)
{
    created->clear();
    // The folders to make, the outermost first, below the nearest one that exists.
    QStringList missing;
    QString there = QDir::cleanPath(folder);
    // For "/a/b/c" with only "/a" present this leaves `missing` as "/a/b", "/a/b/c" and `there` as
    // "/a". A dangling link does not "exist" for QFileInfo, but its name is taken, so the climb
    // stops there and the folder test below refuses it.
    while (!QFileInfo::exists(there) && !QFileInfo(there).isSymLink()) {
        missing.prepend(there);
        const QString up = QFileInfo(there).absolutePath();
        // The root is its own parent; without this test the climb would not end.
        if (up == there)
            break;
        there = up;
    }
    if (!QFileInfo(there).isDir()) {
        *failed = missing.isEmpty() ? there : missing.first();
        *why = there + QStringLiteral(" — файл, а не каталог");
        return false;
    }
    QStringList made;
    for (const QString &m : missing) {
        // The mode 0777 is narrowed by the process's umask.
        if (::mkdir(QFile::encodeName(m).constData(), 0777) != 0) {
            // Saved at once: the Qt calls that follow may change errno.
            const int err = errno;
            *failed = m;
            *why = FolderCreateCause(QFileInfo(m).absolutePath(), err);
            if (why->isEmpty()) {
                *why = QStringLiteral("система отказала (код %1)").arg(err);
                *detail = QString::fromLocal8Bit(std::strerror(err));
            }
            // Innermost first, because rmdir takes only an empty folder.
            for (auto it = made.crbegin(); it != made.crend(); ++it)
                ::rmdir(QFile::encodeName(*it).constData());
            return false;
        }
        made << m;
    }
    // The outermost new folder is enough for a caller to undo the whole call, since the others lie
    // inside it.
    if (!made.isEmpty())
        *created = made.first();
    return true;
}

QString NearestExistingFolder(const QString &path)
{
    QString there = QDir::cleanPath(ExpandHome(path.trimmed()));
    if (!QDir::isAbsolutePath(there))
        return QDir::homePath();
    // Tests for a folder, not mere existence, so a file on the way is passed over: "/home/a.txt/x"
    // ends at "/home" when a.txt is a file.
    while (!QFileInfo(there).isDir()) {
        const QString up = QFileInfo(there).absolutePath();
        if (up == there)
            break;
        there = up;
    }
    return there;
}

bool IsFolderEmpty(const QString &folder)
{
    const QFileInfo fi(folder);
    // A dangling link is not "no folder": it goes on to the next test and answers false, as a
    // plain file does.
    if (!fi.exists() && !fi.isSymLink())
        return true;
    if (!fi.isDir())
        return false;
    // Hidden and System make dot files, dangling links and sockets count, so a folder holding just
    // one of these is not empty.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
        .isEmpty();
}

// Carries on after a failed entry, so that one call copies all it can and `failed` lists the rest;
// the result is true only if nothing failed.
bool CopyTree(const QString &source, const QString &destination, QStringList *failed,
              QStringList *copied, QString *why)
{
    // The first failure is the one the user is told about.
    const auto said = [why](const QString &file, const QString &cause) {
        // Writes only into an empty `why`, so text the caller left there would hide the first
        // failure.
        if (why && why->isEmpty())
            *why = file + QStringLiteral(": ") + cause;
    };
    const auto folderFailed = [&](const QString &folder) {
        said(folder, FileWriteCause(folder, errno));
    };
    // Cleared first, so that an errno left by some earlier call is not reported as the cause when
    // mkpath fails without setting one.
    errno = 0;
    if (!QDir().mkpath(destination)) {
        folderFailed(destination);
        // Here the destination itself is listed; failures inside the loop are listed relative to
        // the source.
        if (failed)
            failed->append(destination);
        return false;
    }
    const QFileInfo src(source);
    // The destination has been made by now, so a missing source leaves an empty folder and counts
    // as success. A source that is itself a link is treated the same way.
    if (!src.isDir() || src.isSymLink())
        return true;
    bool ok = true;
    const QDir base(source);
    QDirIterator it(source, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);   // does not descend into links
    while (it.hasNext()) {
        it.next();
        const QFileInfo fi = it.fileInfo();
        if (fi.isSymLink())
            continue;
        // With source "/cd/prog", the file "/cd/prog/data/a.txt" gives "data/a.txt", which is then
        // placed below the destination.
        const QString rel = base.relativeFilePath(fi.filePath());
        const QString to = destination + QLatin1Char('/') + rel;
        // Folders are made as entries of their own, which is how empty ones get across. What is
        // neither folder nor regular file, such as a socket, is passed over without being a
        // failure.
        if (fi.isDir()) {
            errno = 0;
            if (!QDir().mkpath(to)) {
                folderFailed(to);
                ok = false;
                if (failed)
                    failed->append(rel);
            }
        } else if (fi.isFile()) {
            QString cause;
            if (CopyFileTo(fi.filePath(), to, &cause)) {
                if (copied)
                    copied->append(rel);
            } else {
                // A source the account may not read is named by its own path.
                said(QFileInfo(fi.filePath()).isReadable() ? to : fi.filePath(), cause);
                ok = false;
                if (failed)
                    failed->append(rel);
            }
        }
    }
    return ok;
}

// False also means "could not be compared": a file that does not open or fails to read is reported
// as different.
bool SameContent(const QString &a, const QString &b)
{
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || !fb.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    // Unequal sizes settle the answer without reading any data.
    if (fa.size() != fb.size())
        return false;
    // 4 << 20 is 4194304 bytes, so the two buffers take 8 MiB together whatever the file size.
    constexpr qint64 chunk = 4 << 20;
    QByteArray ba(chunk, Qt::Uninitialized), bb(chunk, Qt::Uninitialized);
    for (;;) {
        const qint64 na = fa.read(ba.data(), chunk);
        const qint64 nb = fb.read(bb.data(), chunk);
        if (na < 0 || nb < 0 || na != nb)
            return false;
        // Both files ended together with no difference found; two empty files get here on the
        // first pass.
        if (na == 0)
            return true;
        if (std::memcmp(ba.constData(), bb.constData(), size_t(na)) != 0)
            return false;
    }
}

bool CopyLargeFile(const QString &source, const QString &destination, bool durable, QString *why)
{
    const auto failed = [why](const QString &file, const QString &cause) {
        if (why)
            *why = file + QStringLiteral(": ") + cause;
        return false;
    };
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return failed(source, FileReadCause(source, errno));
    struct stat st {};
    // The size is asked of the open handle, so it belongs to the file being read even if the name
    // is given to another meanwhile.
    if (::fstat(in, &st) != 0) {
        const int err = errno;
        ::close(in);
        return failed(source, FileReadCause(source, err));
    }
    // By the one rule of every written file: new in the destination's folder, never
    // through a link, under its name in one rename when complete.
    ownfiles::NewFile made(destination);
    made.setMode(0600);
    if (!made.create()) {
        ::close(in);
        return failed(destination, FileWriteCause(destination, made.error()));
    }
    const int out = made.handle();
    bool ok = true;
    int err = 0;   // the first failed call's reason
    off_t left = st.st_size;
    while (ok && left > 0) {
        // The null offsets make the call use and advance both handles' own positions. A call may
        // copy less than asked, and the next one, or the read and write loop below, goes on from
        // where it stopped.
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, size_t(left), 0);
        if (n > 0) {
            left -= n;
        } else if (n == 0) {
            ok = false;                           // the source became shorter
        } else if (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL) {
            QByteArray buf(1 << 20, Qt::Uninitialized);   // no kernel copy here: read and write
            for (;;) {
                const ssize_t r = ::read(in, buf.data(), size_t(buf.size()));
                if (r == 0)
                    break;
                if (r < 0 || ::write(out, buf.constData(), size_t(r)) != r) {
                    err = errno;
                    ok = false;
                    break;
                }
                left -= r;
            }
            // With 10 MiB at the start and 3 MiB copied by the kernel, the loop must bring exactly
            // 7 MiB. A source that shrank or grew leaves `left` above or below zero, and the copy
            // is refused.
            ok = ok && left == 0;
            // An interrupted call (EINTR) falls into no branch and is simply tried again.
            break;
        } else if (errno != EINTR) {
            err = errno;
            ok = false;
        }
    }
    ::close(in);
    if (ok && made.place(durable))
        return true;
    // The copy was whole but could not be put in place, so the reason is the one `made` holds;
    // otherwise the copying error stays.
    if (ok)
        err = made.error();
    made.discard();
    return failed(destination, FileWriteCause(destination, err));
}

bool KeepOwnership(const QString &from, const QString &to)
{
    // The owner of the file itself (a link followed to it), given to the file `to`
    // through its own handle: a link put under that name is never followed.
    struct stat was {};
    if (::stat(QFile::encodeName(from).constData(), &was) != 0)
        return false;
    // O_NOFOLLOW makes the open fail on a link, and O_NONBLOCK keeps it from waiting for a writer
    // if a pipe has that name.
    const int fd = ::open(QFile::encodeName(to).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat now {};
    bool ok = ::fstat(fd, &now) == 0 && S_ISREG(now.st_mode);
    if (ok) {
        // Only root may give a file away; anyone may pass it to a group of theirs.
        if (::fchown(fd, was.st_uid, was.st_gid) != 0)
            (void)::fchown(fd, uid_t(-1), was.st_gid);
        (void)::fchmod(fd, was.st_mode & 07777);
        // The results of the calls above are ignored; what the file really has now decides. The
        // mask 07777 covers the rights with the set-ID and sticky bits.
        ok = ::fstat(fd, &now) == 0 && now.st_uid == was.st_uid && now.st_gid == was.st_gid
          && (now.st_mode & 07777) == (was.st_mode & 07777);
    }
    ::close(fd);
    return ok;
}

void GiveTreeLike(const QString &path, const QString &like, bool withRights)
{
    // The owner of what `like` names, a link followed: a link's own owner is never
    // given (whoever made a link in a shared folder would get the tree).
    struct stat was {};
    if (::stat(QFile::encodeName(like).constData(), &was) != 0)
        return;
    // lchown changes a link itself, not its target. The id -1 leaves the owner as it is, so the
    // second try passes on the group alone.
    const auto give = [&was](const QString &entry) {
        const QByteArray name = QFile::encodeName(entry);
        if (::lchown(name.constData(), was.st_uid, was.st_gid) != 0)
            (void)::lchown(name.constData(), uid_t(-1), was.st_gid);
    };
    give(path);
    if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink()) {
        QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);   // does not descend into links
        while (it.hasNext())
            give(it.next());
    }
    // Comes after the change of owner, which can clear the set-ID bits of an executable file.
    if (withRights)   // a link keeps its own (none to give), never its target's changed
        (void)::fchmodat(AT_FDCWD, QFile::encodeName(path).constData(), was.st_mode & 07777, AT_SYMLINK_NOFOLLOW);
}

bool Rename(const QString &from, const QString &to, QString *error)
{
    // One system call and no copying, so a move to another file system fails.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    if (error)
        *error = QStringLiteral("%1 → %2: %3").arg(from, to, QString::fromLocal8Bit(std::strerror(errno)));
    return false;
}

bool Exchange(const QString &from, const QString &to, QString *error, bool *unsupported)
{
    *unsupported = false;
    // Both names must exist, and at no moment is either of them missing, unlike with a chain of
    // renames.
    if (::renameat2(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD, QFile::encodeName(to).constData(),
                    RENAME_EXCHANGE)
        == 0)
        return true;
    const int err = errno;
    *unsupported = err == EINVAL || err == ENOSYS || err == EOPNOTSUPP;
    if (error)
        *error = QStringLiteral("%1 ↔ %2: %3").arg(from, to, QString::fromLocal8Bit(std::strerror(err)));
    return false;
}

QString FileNumber(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    // A file number is unique only within its device, hence both: device 2049 and file 77 give
    // "2049:77". A rename within the file system keeps the value.
    return QStringLiteral("%1:%2").arg(quint64(st.st_dev)).arg(quint64(st.st_ino));
}

bool Remove(const QString &path)
{
    const QFileInfo fi(path);
    if (!fi.exists() && !fi.isSymLink())
        return true;
    // A link to a folder must not get here: it goes to QFile::remove, which takes away the link
    // and leaves the folder.
    if (fi.isDir() && !fi.isSymLink())
        return DeleteFolderTree(path, true);
    return QFile::remove(path);
}

}
