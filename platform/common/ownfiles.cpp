/*
 * Writes files so that a target name keeps its earlier content until the new file is complete, and
 * manages temporary folders of this account. NewFile makes an unnamed or hidden file in the
 * target's folder; place() sets its rights, names it if needed and renames it over the target.
 * OwnSaveFile lays a QFile over that descriptor and serves WriteWhole, while OpenToAppend uses
 * NewFile directly. OwnTempFolder has TempPlace check the way to its folder and empties it through
 * open handles. Failures travel as errno values, which WriteErrorText turns into messages.
 */
#include "platform/common/ownfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ownfiles {

namespace {

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// A file replaced meanwhile under a name the program made for itself (only another
// account could have): said in WriteErrorText.
constexpr int replacedMeanwhile = ESTALE;
// A link or a file of another account under the name that this account may not
// replace (a folder shared as /tmp is keeps each to their own names): said in
// WriteErrorText.
constexpr int heldByAnother = ENOTUNIQ;

QFileDevice::Permissions toPermissions(mode_t mode)
{
    QFileDevice::Permissions p;
    if (mode & S_IRUSR) p |= QFileDevice::ReadOwner;
    if (mode & S_IWUSR) p |= QFileDevice::WriteOwner;
    if (mode & S_IXUSR) p |= QFileDevice::ExeOwner;
    if (mode & S_IRGRP) p |= QFileDevice::ReadGroup;
    if (mode & S_IWGRP) p |= QFileDevice::WriteGroup;
    if (mode & S_IXGRP) p |= QFileDevice::ExeGroup;
    if (mode & S_IROTH) p |= QFileDevice::ReadOther;
    if (mode & S_IWOTH) p |= QFileDevice::WriteOther;
    if (mode & S_IXOTH) p |= QFileDevice::ExeOther;
    return p;
}

mode_t toMode(QFileDevice::Permissions p)
{
    mode_t m = 0;
    if (p & QFileDevice::ReadOwner) m |= S_IRUSR;
    if (p & QFileDevice::WriteOwner) m |= S_IWUSR;
    if (p & QFileDevice::ExeOwner) m |= S_IXUSR;
    if (p & QFileDevice::ReadGroup) m |= S_IRGRP;
    if (p & QFileDevice::WriteGroup) m |= S_IWGRP;
    if (p & QFileDevice::ExeGroup) m |= S_IXGRP;
    if (p & QFileDevice::ReadOther) m |= S_IROTH;
    if (p & QFileDevice::WriteOther) m |= S_IWOTH;
    if (p & QFileDevice::ExeOther) m |= S_IXOTH;
    return m;
}

// A fresh hidden name beside `path`: ".<name>.XXXXXXXX.tmp", WorkingNameExtra bytes
// longer than the name.
QString besideName(const QString &path)
{
    const QFileInfo fi(path);
    // Forty random bits stay below 36^8, so the base-36 text fits eight characters and padding
    // makes the length constant. Two dots, those eight and ".tmp" add 14 bytes; WorkingNameExtra
    // must keep step with this form.
    return fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + QLatin1Char('.')
         + QString::number(QRandomGenerator::global()->generate64() & 0xffffffffffULL, 36).rightJustified(8, QLatin1Char('0'))
         + QStringLiteral(".tmp");
}

QString accountName(uid_t uid)
{
    const passwd *pw = ::getpwuid(uid);
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QString::number(uid);
}

} // namespace

QFileDevice::Permissions OwnRights(QFileDevice::Permissions rights)
{
    // QFile reports the current user's rights beside the owner's; they are dropped so that the
    // result speaks of owner and group alone. 0644 becomes 0640, and so does 0444, since the owner
    // gets read and write in any case.
    rights &= ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    return (rights | QFileDevice::ReadOwner | QFileDevice::WriteOwner)
         & ~(QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
}

// ------------------------------------------------------------------ NewFile

NewFile::NewFile(const QString &path) : m_path(QFileInfo(path).absoluteFilePath()) {}

NewFile::~NewFile()
{
    discard();
}

bool NewFile::fail(int err)
{
    // An err of 0 becomes EIO, so a failure cannot leave m_err reading as success.
    m_err = err ? err : EIO;
    return false;
}

bool NewFile::create()
{
    if (m_fd >= 0)
        return true;
    m_err = 0;
    const QString folder = QFileInfo(m_path).absolutePath();
    // Opened in the target's own folder, since linkat and rename cannot cross file systems. O_EXCL
    // must stay out: with O_TMPFILE it would forbid giving the file a name later.
    m_fd = ::open(native(folder).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (m_fd >= 0)
        return true;
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        return fail(errno);
    // No unnamed files on this file system: a hidden name, made new (never what stands).
    for (int tries = 0; tries < 100; ++tries) {
        const QString name = besideName(m_path);
        const int fd = ::open(native(name).constData(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0) {
            m_fd = fd;
            m_named = name;
            return true;
        }
        if (errno != EEXIST)
            return fail(errno);
    }
    return fail(EEXIST);
}

void NewFile::setRights(QFileDevice::Permissions rights)
{
    m_mode = toMode(rights);
}

void NewFile::setMode(mode_t mode)
{
    m_mode = mode & 07777;
}

bool NewFile::giveOwner(uid_t uid, gid_t gid)
{
    if (m_fd < 0)
        return fail(EBADF);
    struct stat st {};
    if (::fstat(m_fd, &st) == 0 && st.st_uid == uid && st.st_gid == gid)
        return true;
    if (::fchown(m_fd, uid, gid) == 0)
        return true;
    // The group alone is still tried, but the call reports failure with the first error, saved
    // before the second fchown can change errno.
    const int err = errno;
    (void)::fchown(m_fd, uid_t(-1), gid);
    return fail(err);
}

QString NewFile::workingName()
{
    if (!m_named.isEmpty() || m_fd < 0)
        return m_named;
    // The unnamed file takes a hidden name of its own: linkat makes a new entry and
    // never goes where a name already stands.
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd);
    for (int tries = 0; tries < 100; ++tries) {
        const QString name = besideName(m_path);
        // The first form needs /proc mounted; the second does without it but may need a
        // capability, so it comes after.
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, native(name).constData(), AT_SYMLINK_FOLLOW) == 0
            || ::linkat(m_fd, "", AT_FDCWD, native(name).constData(), AT_EMPTY_PATH) == 0) {
            m_named = name;
            return m_named;
        }
        if (errno != EEXIST) {
            fail(errno);
            return QString();
        }
    }
    fail(EEXIST);
    return QString();
}

bool NewFile::stillNamed() const
{
    if (m_named.isEmpty())
        return true;
    // Name and descriptor must lead to the same inode on the same device. With lstat a link under
    // the name counts as foreign, even one that points to this file.
    struct stat mine {}, there {};
    return m_fd >= 0 && ::fstat(m_fd, &mine) == 0 && ::lstat(native(m_named).constData(), &there) == 0
        && S_ISREG(there.st_mode) && there.st_dev == mine.st_dev && there.st_ino == mine.st_ino;
}

bool NewFile::applyRights()
{
    if (m_fd < 0)
        return fail(EBADF);
    // Rights come from setRights or setMode if given, else from the regular file now under the
    // target name, else 0660. fchmod ignores the umask, so the mode is set exactly.
    mode_t mode = 0660;
    if (m_mode) {
        mode = *m_mode;
    } else {
        // What stands under the name lends its rights, cut to ours; a link lends none.
        struct stat earlier {};
        if (::lstat(native(m_path).constData(), &earlier) == 0 && S_ISREG(earlier.st_mode))
            mode = toMode(OwnRights(toPermissions(earlier.st_mode & 0777)));
    }
    if (::fchmod(m_fd, mode) != 0)
        return fail(errno);
    return true;
}

bool NewFile::place(bool durable)
{
    // A repeated call after success does nothing. Rights go on before the rename, so the target
    // name does not show the new file with other rights; the descriptor stays open afterwards,
    // which OpenToAppend relies on.
    if (m_placed)
        return true;
    if (m_fd < 0)
        return fail(EBADF);
    if (!applyRights())
        return false;
    // The data must reach the disk before the rename, or a crash could leave the name on an empty
    // or partial file. EINVAL and EROFS mean that the descriptor does not support syncing and are
    // passed over.
    if (durable && ::fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS)
        return fail(errno);
    struct stat there {};
    if (::lstat(native(m_path).constData(), &there) == 0 && S_ISDIR(there.st_mode))
        return fail(EISDIR);
    const QString from = workingName();
    if (from.isEmpty())
        return false;
    if (!stillNamed()) {
        // Not ours any more: what stands under the working name is left where it is.
        m_named.clear();
        return fail(replacedMeanwhile);
    }
    // rename swaps the entry in one step: a reader finds the old file or the new one, and a link
    // under the name is replaced, not followed.
    if (::rename(native(from).constData(), native(m_path).constData()) != 0) {
        int err = errno;
        struct stat held {};
        // In a sticky folder an account may not replace another's entry; the owner check tells
        // this from a plain lack of write right.
        if ((err == EPERM || err == EACCES) && ::lstat(native(m_path).constData(), &held) == 0
            && held.st_uid != ::geteuid())
            err = heldByAnother;
        discard();
        return fail(err);
    }
    m_named.clear();
    m_placed = true;
    return true;
}

void NewFile::discard()
{
    // stillNamed() needs the open descriptor, so the unlink comes before the close. After a
    // successful place() the file stays and just the descriptor goes.
    if (!m_placed && !m_named.isEmpty() && stillNamed())
        ::unlink(native(m_named).constData());
    m_named.clear();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

// ------------------------------------------------------------------ OwnSaveFile

OwnSaveFile::OwnSaveFile(const QString &name) : m_file(name) {}

OwnSaveFile::~OwnSaveFile()
{
    // Members are destroyed before the QFile base, and m_file closes the descriptor. Closing QFile
    // here lets its buffer go out while the descriptor is still open.
    QFile::close();
}

bool OwnSaveFile::open(OpenMode mode)
{
    if (!(mode & WriteOnly) || isOpen()) {
        setErrorString(QStringLiteral("файл открывается только для записи"));
        return false;
    }
    m_failed = false;
    if (!m_file.create()) {
        errno = m_file.error();
        setErrorString(WriteErrorText(errno));
        return false;
    }
    // DontCloseHandle leaves the descriptor to NewFile, which still needs it in place() after
    // QFile has closed. Append and Truncate have no use on a new, empty file and are masked out.
    if (!QFile::open(m_file.handle(), (mode | ReadWrite) & ~(Append | Truncate), DontCloseHandle)) {
        m_file.discard();
        return false;
    }
    return true;
}

bool OwnSaveFile::setPermissions(Permissions permissions)
{
    m_file.setRights(permissions);
    return m_file.handle() < 0 || m_file.applyRights();
}

bool OwnSaveFile::commit(bool durable)
{
    // A writer may have closed the device when done (which wrote it out): the file is
    // placed all the same, unless that close failed.
    if (m_file.handle() < 0)
        return false;
    // flush() comes before close() so that its result can be checked, and errno is kept at once
    // because later calls may change it. error() also catches a write that failed earlier.
    const bool flushed = !isOpen() || flush();
    const int flushErr = errno;
    const bool wrote = flushed && error() == NoError && !m_failed;
    QFile::close();
    if (!wrote) {
        m_file.discard();
        errno = flushErr ? flushErr : EIO;
        setErrorString(WriteErrorText(errno));
        return false;
    }
    if (!m_file.place(durable)) {
        errno = m_file.error();
        setErrorString(WriteErrorText(errno));
        return false;
    }
    return true;
}

void OwnSaveFile::cancelWriting()
{
    m_failed = true;
    QFile::close();
    m_file.discard();
}

bool WriteWhole(const QString &path, const std::function<void(QIODevice &)> &write, int *err)
{
    OwnSaveFile out(path);
    errno = 0;
    if (!out.open(QIODevice::WriteOnly)) {
        if (err)
            *err = errno;
        return false;
    }
    write(out);
    // Clears what the callback left in errno, so that commit() does not report an old code; a
    // failed flush without a code becomes EIO.
    errno = 0;
    if (!out.commit()) {
        if (err)
            *err = errno;
        return false;
    }
    return true;
}

int OpenToAppend(const QString &path)
{
    const QByteArray name = native(path);
    // O_NOFOLLOW refuses a link with ELOOP, and O_NONBLOCK keeps a FIFO without a reader from
    // blocking the call: it fails with ENXIO instead.
    const int fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        struct stat st {};
        // A link count of 1 means that no second name leads to the same content. A file that fails
        // these tests is closed, and a new one takes its name below.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1)
            return fd;
        ::close(fd);
    } else if (errno != ENOENT && errno != ELOOP && errno != EACCES && errno != EPERM && errno != ENXIO) {
        // Other errors, such as too many open files, do not show that the name is free or foreign,
        // so nothing is replaced.
        return -1;
    }
    // Nothing of ours to append to: a new file of ours takes the name.
    NewFile made(path);
    if (!made.create() || !made.place()) {
        errno = made.error();
        return -1;
    }
    // made closes its own descriptor on return; the caller receives a duplicate that outlives it
    // and must close that one.
    const int own = ::fcntl(made.handle(), F_DUPFD_CLOEXEC, 0);
    if (own < 0)
        return -1;
    (void)::fcntl(own, F_SETFL, O_APPEND);
    return own;
}

// ------------------------------------------------------------------ folders

namespace {
// WayRefusal; with `itself`, `folder` is the folder the refusal is about, said as it
// (not as one a folder lies in).
QString wayRefusal(const QString &folder, bool itself)
{
    // Climbs from folder to "/". Each step must belong to root or this account, and may be
    // writable by group or others only with the sticky bit, as a root-owned /tmp of mode 1777 is.
    // The path must be absolute, since the climb succeeds only at "/".
    const uid_t me = ::geteuid();
    QString at = folder;
    for (;;) {
        struct stat st {};
        if (::lstat(native(at).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
            return QStringLiteral("каталог %1 недоступен").arg(at);
        const QString where = itself && at == folder ? QString() : QStringLiteral(", в котором он лежит,");
        if (st.st_uid != 0 && st.st_uid != me)
            return QStringLiteral("каталог %1%2 принадлежит учетной записи %3").arg(at, where, accountName(st.st_uid));
        if ((st.st_mode & (S_IWGRP | S_IWOTH)) && !(st.st_mode & S_ISVTX))
            return QStringLiteral("в каталог %1%2 могут записывать другие учетные записи").arg(at, where);
        if (at == QLatin1String("/"))
            return {};
        at = QFileInfo(at).path();
    }
}
} // namespace

QString WayRefusal(const QString &folder)
{
    return wayRefusal(folder, false);
}

QString TempPlace(QString *problem)
{
    problem->clear();
    const QByteArray given = qgetenv("TMPDIR");
    const bool set = !given.isEmpty();
    const QString named = set ? QFile::decodeName(given) : QStringLiteral("/tmp");
    const QString setting = set ? QStringLiteral("TMPDIR=%1").arg(named) : QStringLiteral("TMPDIR не задана");
    const QString way = QStringLiteral("\nУкажите в переменной окружения TMPDIR каталог, в который может записывать "
                                       "только эта учетная запись, и запустите программу снова.");
    if (!named.startsWith(QLatin1Char('/'))) {
        *problem = QStringLiteral("временный каталог «%1» указан в переменной окружения TMPDIR не от корня.").arg(named)
                 + way;
        return {};
    }
    // Empty when the folder does not exist; otherwise free of links, which wayRefusal needs
    // because its lstat takes a link for something other than a folder.
    const QString resolved = QFileInfo(named).canonicalFilePath();
    if (resolved.isEmpty() || !QFileInfo(resolved).isDir()) {
        *problem = (set ? QStringLiteral("каталога %1, указанного в переменной окружения TMPDIR, нет.").arg(named)
                        : QStringLiteral("нет временного каталога %1 (%2).").arg(named, setting))
                 + way;
        return {};
    }
    const QString refused = wayRefusal(resolved, true);
    if (!refused.isEmpty()) {
        *problem = refused + QStringLiteral(" (временный каталог %1, %2).").arg(resolved, setting) + way;
        return {};
    }
    return resolved;
}

OwnTempFolder::OwnTempFolder(const QString &prefix)
{
    QString problem;
    const QString place = TempPlace(&problem);
    if (place.isEmpty()) {
        m_problem = problem;
        return;
    }
    QByteArray name = native(place + QLatin1Char('/') + prefix + QStringLiteral("-XXXXXX"));
    // mkdtemp: a new folder of 0700, never one that stood there.
    if (!::mkdtemp(name.data())) {
        m_problem = QStringLiteral("временный каталог не создается в %1 (%2).").arg(place, WriteErrorText(errno));
        return;
    }
    // From here on the folder is known by its descriptor, device and inode, which remove()
    // compares before it takes the name away.
    m_fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0 || st.st_uid != ::geteuid()) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        m_problem = QStringLiteral("временный каталог %1 подменен при создании.").arg(QFile::decodeName(name));
        return;
    }
    m_dev = st.st_dev;
    m_ino = st.st_ino;
    m_path = QFile::decodeName(name);
}

OwnTempFolder::~OwnTempFolder()
{
    remove();
}

namespace {
// Removes what the folder open as `fd` holds, through handles only: a link is removed
// as a link, a folder emptied the same way before it goes.
void clearFolder(int fd)
{
    // closedir closes the descriptor it reads from, while fd must stay open for the calls relative
    // to it; hence the copy. The two share a read position, so it is rewound first.
    const int walk = ::dup(fd);
    if (walk < 0)
        return;
    DIR *dir = ::fdopendir(walk);
    if (!dir) {
        ::close(walk);
        return;
    }
    ::rewinddir(dir);
    while (const dirent *e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
            continue;
        struct stat st {};
        if (::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            // O_NOFOLLOW matters although the type was just checked: the entry may have been
            // exchanged for a link since. Each level of nesting holds two descriptors.
            const int sub = ::openat(fd, e->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub >= 0) {
                clearFolder(sub);
                ::close(sub);
            }
            ::unlinkat(fd, e->d_name, AT_REMOVEDIR);
        } else {
            ::unlinkat(fd, e->d_name, 0);
        }
    }
    ::closedir(dir);
}
} // namespace

void OwnTempFolder::remove()
{
    if (m_fd < 0)
        return;
    clearFolder(m_fd);
    // The name goes only while it shows this folder: a link or another folder put in
    // its place stays as it is.
    struct stat st {};
    // rmdir refuses a folder that is not empty, so what clearFolder could not remove stays, with
    // the folder around it.
    if (::lstat(native(m_path).constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_dev == m_dev
        && st.st_ino == m_ino)
        ::rmdir(native(m_path).constData());
    ::close(m_fd);
    m_fd = -1;
}

QString WriteErrorText(int err)
{
    // replacedMeanwhile and heldByAnother are errno values too, so they pass through errno like
    // system codes, and they must differ from the other cases here.
    switch (err) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("на диске нет места");
    case EROFS:
        return QStringLiteral("диск открыт только для чтения");
    case EACCES:
    case EPERM:
        return QStringLiteral("нет права записи");
    case EISDIR:
        return QStringLiteral("на месте файла стоит каталог");
    case replacedMeanwhile:
        return QStringLiteral("пока файл записывался, другая учетная запись подменила его в каталоге");
    case heldByAnother:
        return QStringLiteral("под этим именем стоит ссылка или файл другой учетной записи, и заменить их нельзя");
    default:
        break;
    }
    return err ? QStringLiteral("ошибка записи (код %1)").arg(err) : QStringLiteral("ошибка записи");
}

} // namespace ownfiles
