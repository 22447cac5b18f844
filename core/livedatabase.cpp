/*
 * Answers whether a path names the database file in use, or a folder holds it. The checks take
 * that file from LiveDatabaseFile() and compare through SamePath() or PathWithin(), by file
 * identity where both paths exist and by resolved path otherwise. With no database path set, they
 * answer no.
 */
#include "core/livedatabase.h"

#include "core/zr_dm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sys/stat.h>

QString ResolvedPath(const QString &path)
{
    if (path.isEmpty())
        return QString();
    QString rest;
    QString head = QDir::cleanPath(QDir(path).absolutePath());
    // The longest existing start is resolved by the system; what follows it does
    // not exist, so no link can hide in it.
    for (;;) {
        // Empty for a path that does not exist. If /data links to /mnt/d and holds no "new",
        // /data/new/a moves "a" and then "new" into rest and gives /mnt/d/new/a.
        const QString real = QFileInfo(head).canonicalFilePath();
        if (!real.isEmpty())
            return QDir::cleanPath(rest.isEmpty() ? real : real + QLatin1Char('/') + rest);
        const int slash = head.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0)
            return QDir::cleanPath(head + (rest.isEmpty() ? QString() : QLatin1Char('/') + rest));
        rest = rest.isEmpty() ? head.mid(slash + 1) : head.mid(slash + 1) + QLatin1Char('/') + rest;
        head = head.left(slash);
    }
}

bool SamePath(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    struct stat sa {}, sb {};
    if (::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return ResolvedPath(a) == ResolvedPath(b);
}

bool PathWithin(const QString &inner, const QString &outer)
{
    if (inner.isEmpty() || outer.isEmpty())
        return false;
    const QString in = ResolvedPath(inner);
    const QString out = ResolvedPath(outer);
    // SamePath() adds the case of two hard names of one file, whose resolved paths differ.
    if (in == out || SamePath(inner, outer))
        return true;
    // The closing slash keeps /data2 from counting as inside /data; the root already ends in one.
    return in.startsWith(out == QLatin1String("/") ? out : out + QLatin1Char('/'));
}

QString LiveDatabaseFile()
{
    return zr_dm && !zr_dm->DbPath.isEmpty() ? zr_dm->DbFilePath() : QString();
}

bool IsLiveDatabase(const QString &file)
{
    return SamePath(file, LiveDatabaseFile());
}

bool HoldsLiveDatabase(const QString &folder)
{
    const QString live = LiveDatabaseFile();
    return !live.isEmpty() && PathWithin(live, folder);
}

QString LiveDatabaseText(const QString &file)
{
    return QStringLiteral("%1 — это файл базы данных, с которой работает программа: резервной копией он "
                          "не может быть, он не заменен и не удален")
        .arg(QDir::toNativeSeparators(file));
}
