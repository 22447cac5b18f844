#include "core/zrfileutils.h"

#include "core/livedatabase.h"
#include "core/progfolder.h"
#include "core/zr_dlg.h"

#include "platform/common/ownfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <clocale>
#include <fcntl.h>
#include <langinfo.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

void ListSubfolders(const QString &folder, QStringList &list, int parentIndex)
{
    // A link is no sub-folder: walked into, it could lead anywhere, back up the tree too.
    const QStringList names = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden
                                                         | QDir::NoSymLinks,
                                                     QDir::Name);
    for (const QString &name : names)
        list << (parentIndex < 0 ? name : list.at(parentIndex) + QLatin1Char('/') + name);
}

void ListFiles(const QString &path, QStringList &list)
{
    list.clear();
    if (path.endsWith(QLatin1Char('/'))) {
        list = QDir(path).entryList(QDir::Files, QDir::Name);
        return;
    }
    const QFileInfo fi(path);
    list = QDir(fi.path()).entryList({fi.fileName()}, QDir::Files, QDir::Name);
}

bool CopyFileInto(const QString &source, ownfiles::NewFile &out, QString *why)
{
    const auto readFailed = [&](int err) {
        if (why)
            *why = FileReadCause(source, err);
        return false;
    };
    const auto writeFailed = [&](int err) {
        if (why)
            *why = FileWriteCause(out.path(), err);
        out.discard();
        return false;
    };
    errno = 0;
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return readFailed(errno);
    struct stat st {};
    if (::fstat(in, &st) != 0 || S_ISDIR(st.st_mode)) {
        const int err = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(in);
        return readFailed(err);
    }
    if (out.handle() < 0 && !out.create()) {
        ::close(in);
        return writeFailed(out.error());
    }
    // The copy's rights: a database readable by its owner and group only is never
    // open to everyone once its copy has a name.
    out.setRights(CopyRights(QFile::permissions(source)));
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::read(in, chunk.data(), size_t(chunk.size()));
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int err = errno;
            ::close(in);
            out.discard();
            return readFailed(err);
        }
        for (ssize_t done = 0; done < n;) {
            errno = 0;
            const ssize_t w = ::write(out.handle(), chunk.constData() + done, size_t(n - done));
            if (w <= 0) {
                if (w < 0 && errno == EINTR)
                    continue;
                // A short count with no error: the disk took what it had room for.
                const int err = w == 0 || errno == 0 ? ENOSPC : errno;
                ::close(in);
                return writeFailed(err);
            }
            done += w;
        }
    }
    ::close(in);
    // A file system that allots space late says a full disk only here.
    if (::fsync(out.handle()) != 0 && errno != EINVAL && errno != EROFS)
        return writeFailed(errno);
    return true;
}

bool CopyFileTo(const QString &source, const QString &destination, QString *why)
{
    ownfiles::NewFile out(destination);
    if (!CopyFileInto(source, out, why))
        return false;
    if (!out.place()) {
        if (why)
            *why = FileWriteCause(destination, out.error());
        return false;
    }
    return true;
}

QFileDevice::Permissions CopyRights(QFileDevice::Permissions rights)
{
    return ownfiles::OwnRights(rights);
}

void KeepNewFilesFromOtherAccounts()
{
    ::umask(S_IRWXO);
}

void KeepFileNamesUtf8()
{
    const char *codeset = ::nl_langinfo(CODESET);
    if (qstricmp(codeset, "UTF-8") == 0 || qstricmp(codeset, "utf8") == 0)
        return;
    if (!std::setlocale(LC_CTYPE, "C.UTF-8"))
        std::setlocale(LC_CTYPE, "C.utf8");
}

namespace {
// Where a failure of a folder copy goes: into `why` when given, else a box when asked.
struct CopyFailure {
    bool show;
    QString *why;
    void say(const QString &caption, const QString &text) const
    {
        if (why)
            *why = caption.isEmpty() ? text : caption + QStringLiteral(" ") + text;
        else if (show)
            caption.isEmpty() ? ShowError(text) : ShowInfo(caption, text, QString());
    }
};

// The folder made with its parents, its failure said as ForceFolder says it.
bool makeFolder(QString &path, const CopyFailure &failure)
{
    if (path.endsWith(QLatin1Char('/')) && path.size() > 1)
        path.chop(1);
    if (QFileInfo(path).isDir() || (!path.isEmpty() && QDir().mkpath(path)))
        return true;
    failure.say(QStringLiteral("Невозможно создать каталог"), path);
    return false;
}

// Copies the files of `from` into `to` up to the first that cannot be copied.
bool copyFilesOf(const QString &from, const QString &to, const CopyFailure &failure)
{
    // Links are left out: what they point to is no file of the folder.
    for (const QString &name : QDir(from).entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name)) {
        QString cause;
        const bool copied = CopyFileTo(from + QLatin1Char('/') + name, to + QLatin1Char('/') + name, &cause);
        QCoreApplication::processEvents();
        if (!copied) {
            failure.say(QStringLiteral("Ошибка при копировании файла"),
                        failure.why ? QDir::toNativeSeparators(from + QLatin1Char('/') + name)
                                          + QStringLiteral(": ") + cause
                                    : name);
            return false;
        }
    }
    return true;
}
}

bool CopyFolderTree(const QString &source, const QString &destination, bool showErrors, QString *why)
{
    if (destination.isEmpty())
        return false;
    const CopyFailure failure{showErrors, why};
    QString src = source;
    while (src.size() > 1 && src.endsWith(QLatin1Char('/')))
        src.chop(1);
    // A copy into itself would never end: refused before anything is written.
    if (QFileInfo(src).isDir()) {
        const QString intoItself = CopyIntoItselfText(src, destination);
        if (!intoItself.isEmpty()) {
            failure.say(QString(), intoItself);
            return false;
        }
    }
    QString dst = destination;
    const bool hadDestination = QFileInfo::exists(dst) || QFileInfo(dst).isSymLink();
    if (!makeFolder(dst, failure))
        return false;
    // Nothing to copy is no failure: the destination stands, empty.
    if (!QFileInfo(src).isDir())
        return true;
    // The first failure ends the copy; a destination it made goes with it.
    const auto failed = [&] {
        if (!hadDestination)
            DeleteFolder(dst);
        return false;
    };
    if (!copyFilesOf(src, dst, failure))
        return failed();
    QStringList folders;
    ListSubfolders(src, folders, -1);
    for (int i = 0; i < folders.size(); ++i) {
        ListSubfolders(src + QLatin1Char('/') + folders[i], folders, i);
        QString target = dst + QLatin1Char('/') + folders[i];
        // Each level again: a folder on the way may have been replaced meanwhile.
        const QString intoItself = CopyIntoItselfText(src + QLatin1Char('/') + folders[i], target);
        if (!intoItself.isEmpty()) {
            failure.say(QString(), intoItself);
            return failed();
        }
        if (!makeFolder(target, failure) || !copyFilesOf(src + QLatin1Char('/') + folders[i], target, failure))
            return failed();
    }
    return true;
}

bool ForceFolder(QString &path)
{
    return makeFolder(path, CopyFailure{true, nullptr});
}

QString IncludeSlash(const QString &path)
{
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')))
        return path;
    return path + QLatin1Char('/');
}

bool IsFolder(const QString &path)
{
    return QFileInfo(path).isDir();
}

bool DeleteFolderTree(const QString &path, bool removeFolders)
{
    // A link named as the folder is not followed: what it points to lies outside.
    const QFileInfo info(path);
    if (info.isSymLink())
        return removeFolders && QFile::remove(path);
    if (!info.isDir())
        return false;
    bool ok = true;
    QDir dir(path);
    for (const QFileInfo &fi : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (IsLiveDatabase(fi.filePath())) {   // never, whatever folder was named
            ok = false;
            continue;
        }
        LetOwnerWrite(fi.filePath());
        ok = QFile::remove(fi.filePath()) && ok;
    }
    for (const QFileInfo &fi : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (fi.isSymLink()) {   // a link is removed, never followed
            ok = QFile::remove(fi.filePath()) && ok;
            continue;
        }
        ok = DeleteFolderTree(fi.filePath(), removeFolders) && ok;
    }
    if (removeFolders && ok)
        ok = QDir().rmdir(path);
    return ok;
}

bool DeleteFolder(const QString &path)
{
    return DeleteFolderTree(path, true);
}

void LetOwnerWrite(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & S_IWUSR))
        return;
    // Never through a link, even one put in the file's place after the look above.
    (void)::fchmodat(AT_FDCWD, name.constData(), (st.st_mode & 07777) | S_IWUSR, AT_SYMLINK_NOFOLLOW);
}

namespace {
// A limit of the file system of `folder` (or of the nearest folder above it that there
// is), `fallback` where it cannot say.
long folderLimit(const QString &folder, int name, long fallback)
{
    QString there = QDir::cleanPath(folder);
    while (!QFileInfo(there).isDir() && QFileInfo(there).absolutePath() != there)
        there = QFileInfo(there).absolutePath();
    const long limit = ::pathconf(QFile::encodeName(there).constData(), name);
    return limit > 0 ? limit : fallback;
}

// The longest name in bytes the file system of `folder` holds.
long nameLimit(const QString &folder)
{
    return folderLimit(folder, _PC_NAME_MAX, 255);
}

// The longest path in bytes the system takes for a file in `folder`, its closing zero
// counted (PATH_MAX).
long pathLimit(const QString &folder)
{
    return folderLimit(folder, _PC_PATH_MAX, 4096);
}

// The rule of a plain name that `name` breaks; empty when it keeps them all.
QString plainNameRule(const QString &name)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("имя не указано");
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("«%1» не может быть именем — так система обозначает каталоги").arg(name);
    for (QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\'))
            return QStringLiteral("в имени не может быть знака «%1» — он разделяет каталоги").arg(c);
        if (c.unicode() < 32)
            return QStringLiteral("в имени не может быть управляющих символов (табуляции, перевода строки)");
    }
    return QString();
}
}

bool IsPlainName(const QString &name)
{
    return plainNameRule(name).isEmpty();
}

QString NameRefusal(const QString &name, const QString &folder, int extra, int below)
{
    const QString rule = plainNameRule(name);
    if (!rule.isEmpty())
        return rule;
    const long limit = nameLimit(folder);
    const qsizetype bytes = QFile::encodeName(name).size();
    if (bytes + extra > limit)
        return QStringLiteral("имя слишком длинное для файловой системы: %1 байт, а можно не больше %2 "
                              "(буква кириллицы занимает 2 байта, латинская буква и цифра — 1)")
            .arg(bytes)
            .arg(limit - extra);
    // The whole path of the longest file the program puts under the name, "/" and the
    // closing zero counted, within the system's limit.
    const qsizetype folderBytes = QFile::encodeName(IncludeSlash(QDir::cleanPath(folder))).size();
    const long paths = pathLimit(folder);
    const qsizetype longest = folderBytes + bytes + extra + below + 1;
    if (longest <= paths)
        return QString();
    const qsizetype room = paths - 1 - folderBytes - extra - below;
    if (room <= 0)
        return QStringLiteral("путь к каталогу %1 слишком длинный: путь к файлу может занимать не больше %2 байт, "
                              "а здесь и без имени вышло бы %3. Перенесите программу в каталог с более коротким "
                              "путем")
            .arg(QDir::toNativeSeparators(folder))
            .arg(paths - 1)
            .arg(folderBytes + extra + below);
    return QStringLiteral("имя слишком длинное для каталога %1: путь к файлу может занимать не больше %2 байт, "
                          "а с этим именем вышло бы %3; имя здесь может занимать не больше %4 байт "
                          "(буква кириллицы занимает 2 байта, латинская буква и цифра — 1)")
        .arg(QDir::toNativeSeparators(folder))
        .arg(paths - 1)
        .arg(longest - 1)
        .arg(room);
}

QString FormatStamp(const QString &pattern, const QDateTime &when)
{
    QString out;
    QChar previous;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i].toLower();
        qsizetype n = 1;
        while (i + n < pattern.size() && pattern[i + n].toLower() == c)
            ++n;
        QString part;
        switch (c.unicode()) {
        case 'y': part = n <= 2 ? when.toString(QStringLiteral("yy")) : when.toString(QStringLiteral("yyyy")); break;
        case 'm':
            part = previous == QLatin1Char('h') ? when.toString(n >= 2 ? QStringLiteral("mm") : QStringLiteral("m"))
                                                : when.toString(n >= 2 ? QStringLiteral("MM") : QStringLiteral("M"));
            break;
        case 'n': part = when.toString(n >= 2 ? QStringLiteral("mm") : QStringLiteral("m")); break;
        case 'd': part = when.toString(n >= 2 ? QStringLiteral("dd") : QStringLiteral("d")); break;
        case 'h': part = when.toString(n >= 2 ? QStringLiteral("HH") : QStringLiteral("H")); break;
        case 's': part = when.toString(n >= 2 ? QStringLiteral("ss") : QStringLiteral("s")); break;
        case 'z': part = when.toString(QStringLiteral("zzz")); break;
        default: part = pattern.mid(i, n); break;
        }
        out += part;
        if (c.isLetter())
            previous = c;
        i += n;
    }
    return out;
}

QString FileWriteCause(const QString &path, int err)
{
    const QFileInfo fi(path);
    if (fi.isDir())
        return QStringLiteral("на месте файла стоит каталог");
    const long limit = nameLimit(fi.absolutePath());
    if (QFile::encodeName(fi.fileName()).size() > limit)
        return QStringLiteral("имя файла слишком длинное для файловой системы (можно не больше %1 байт)").arg(limit);
    // A name within its limit refused as too long: the whole path passes the system's.
    if (err == ENAMETOOLONG) {
        const long paths = pathLimit(fi.absolutePath());
        return QStringLiteral("путь к файлу слишком длинный: %1 байт, а можно не больше %2")
            .arg(QFile::encodeName(fi.absoluteFilePath()).size())
            .arg(paths - 1);
    }
    const QFileInfo folder(fi.absolutePath());
    if (!folder.isDir())
        return QStringLiteral("нет каталога ") + folder.filePath();
    switch (err) {
    case ENOSPC:
    case EDQUOT:
    case EROFS:
    case EACCES:
    case EPERM:
    case ESTALE:
    case ENOTUNIQ:
        return ownfiles::WriteErrorText(err);
    default:
        break;
    }
    if ((fi.exists() && !fi.isWritable()) || (!fi.exists() && !folder.isWritable()))
        return QStringLiteral("нет права записи");
    return err ? QStringLiteral("ошибка записи (код %1)").arg(err) : QStringLiteral("ошибка записи");
}

namespace {
// The attributes by which the file system protects `path` (a link followed): immutable,
// append-only; 0 for none or when they cannot be read.
int protection(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return 0;
    int flags = 0;
    const bool read = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    ::close(fd);
    return read ? flags & (FS_IMMUTABLE_FL | FS_APPEND_FL) : 0;
}

// Who takes the protection off, and with what: each attribute by its own letter.
QString freeingWay(int flags)
{
    QStringList off;
    if (flags & FS_IMMUTABLE_FL)
        off << QStringLiteral("-i");
    if (flags & FS_APPEND_FL)
        off << QStringLiteral("-a");
    return QStringLiteral(": снять защиту может администратор компьютера (chattr ") + off.join(QLatin1Char(' '))
         + QLatin1Char(')');
}
}

bool ProtectedFromChange(const QString &path)
{
    return protection(path) != 0;
}

QString FileRemoveCause(const QString &path, int err)
{
    const QFileInfo fi(path);
    const QString folder = fi.absolutePath();
    const QString shownFolder = QDir::toNativeSeparators(folder);
    const bool isFolder = fi.isDir() && !fi.isSymLink();
    switch (err) {
    case EPERM: {
        // The folder's protection stops every removal in it, so it is said first. An
        // append-only folder takes new entries, and gives none up.
        if (const int flags = protection(folder))
            return ((flags & FS_IMMUTABLE_FL) ? QStringLiteral("каталог ") + shownFolder
                                                    + QStringLiteral(" защищен от изменения")
                                              : QStringLiteral("из каталога ") + shownFolder
                                                    + QStringLiteral(" нельзя удалять: в него можно только добавлять"))
                 + freeingWay(flags);
        if (const int flags = fi.isSymLink() ? 0 : protection(path))
            return ((flags & FS_IMMUTABLE_FL)
                        ? (isFolder ? QStringLiteral("каталог защищен от изменения и удаления")
                                    : QStringLiteral("файл защищен от изменения и удаления"))
                        : (isFolder ? QStringLiteral("каталог защищен от удаления: в него можно только добавлять")
                                    : QStringLiteral("файл можно только дописывать: изменить и удалить его нельзя")))
                 + freeingWay(flags);
        if (struct stat st; ::stat(QFile::encodeName(folder).constData(), &st) == 0 && (st.st_mode & S_ISVTX))
            return QStringLiteral("файл принадлежит другому пользователю, а в каталоге ") + shownFolder
                 + QStringLiteral(" каждый может удалять только свои файлы");
        return QStringLiteral("система не позволяет его удалить (операция не позволена, код %1)").arg(err);
    }
    case EACCES:
        return QStringLiteral("нет права изменять каталог ") + shownFolder;
    case EROFS:
        return QStringLiteral("диск открыт только для чтения");
    case EBUSY:
        return isFolder ? QStringLiteral("каталог занят: в нем работает другая программа")
                        : QStringLiteral("файл занят другой программой");
    case ENOTEMPTY:
    case EEXIST:
        return QStringLiteral("в каталоге остались файлы");
    default:
        break;
    }
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0)
        return QStringLiteral("нет права изменять каталог ") + shownFolder;
    return err ? QStringLiteral("ошибка удаления (код %1)").arg(err) : QStringLiteral("ошибка удаления");
}

QString FileReadCause(const QString &path, int err)
{
    const QFileInfo fi(path);
    if (fi.isDir())
        return QStringLiteral("на месте файла стоит каталог");
    switch (err) {
    case ENOENT:
        return QStringLiteral("нет файла");
    case EACCES:
    case EPERM: {
        // A folder on the way that this account may not open hides the file itself.
        const QString folder = fi.absolutePath();
        if (::access(QFile::encodeName(folder).constData(), X_OK) != 0)
            return QStringLiteral("каталог ") + folder + QStringLiteral(" не читается от имени этого пользователя");
        return QStringLiteral("нет права чтения");
    }
    default:
        break;
    }
    return err ? QStringLiteral("ошибка чтения (код %1)").arg(err) : QStringLiteral("ошибка чтения");
}
