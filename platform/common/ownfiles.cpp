#include "platform/common/ownfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace ownfiles {

QFileDevice::Permissions OwnRights(QFileDevice::Permissions rights)
{
    rights &= ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    return (rights | QFileDevice::ReadOwner | QFileDevice::WriteOwner)
         & ~(QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
}

bool OwnSaveFile::open(OpenMode mode)
{
    if (!QSaveFile::open(mode))
        return false;
    // The new file has the earlier file's rights by now (or a new file's): cut to ours
    // before a byte is written.
    if (!setPermissions(OwnRights(permissions()))) {
        // Discarded when this object goes; nothing takes the name.
        cancelWriting();
        setErrorString(QStringLiteral("не удалось установить права доступа файла"));
        return false;
    }
    return true;
}

bool WriteNewFile(const QString &path, const std::function<void(const QString &fresh)> &write, int *err)
{
    const auto failed = [err](int e) {
        if (err)
            *err = e;
        return false;
    };
    const QFileInfo target(path);
    // mkdtemp: a new folder of 0700, which no other account can look into or write.
    errno = 0;
    QTemporaryDir own(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral("-XXXXXX"));
    if (!own.isValid())
        return failed(errno);
    const QString fresh = own.filePath(target.fileName());
    write(fresh);
    const QFileInfo made(fresh);
    if (!made.isFile() || made.isSymLink())
        return failed(ENOENT);
    errno = 0;
    if (!QFile::setPermissions(fresh, OwnRights(made.permissions())))
        return failed(errno);
    if (std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(path).constData()) != 0)
        return failed(errno);
    return true;
}

QString WriteErrorText(int err)
{
    switch (err) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("на диске нет места");
    case EROFS:
        return QStringLiteral("диск открыт только для чтения");
    case EACCES:
    case EPERM:
        return QStringLiteral("нет права записи");
    default:
        break;
    }
    return err ? QStringLiteral("ошибка записи (код %1)").arg(err) : QStringLiteral("ошибка записи");
}

} // namespace ownfiles
