#include "setup/setupfiles.h"

#include "core/zrfileutils.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace setupfiles {

QString ExpandHome(const QString &path)
{
    if (path == QLatin1String("~"))
        return QDir::homePath();
    if (path.startsWith(QLatin1String("~/")))
        return QDir::homePath() + path.mid(1);
    return path;
}

bool IsFolderEmpty(const QString &folder)
{
    const QFileInfo fi(folder);
    if (!fi.exists() && !fi.isSymLink())
        return true;
    if (!fi.isDir())
        return false;
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
        .isEmpty();
}

bool CopyTree(const QString &source, const QString &destination, QStringList *failed,
              QStringList *copied)
{
    if (!QDir().mkpath(destination)) {
        if (failed)
            failed->append(destination);
        return false;
    }
    const QFileInfo src(source);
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
        const QString rel = base.relativeFilePath(fi.filePath());
        const QString to = destination + QLatin1Char('/') + rel;
        if (fi.isDir()) {
            if (!QDir().mkpath(to)) {
                ok = false;
                if (failed)
                    failed->append(rel);
            }
        } else if (fi.isFile()) {
            if (CopyFileTo(fi.filePath(), to)) {
                if (copied)
                    copied->append(rel);
            } else {
                ok = false;
                if (failed)
                    failed->append(rel);
            }
        }
    }
    return ok;
}

bool SameContent(const QString &a, const QString &b)
{
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
        return false;
    if (fa.size() != fb.size())
        return false;
    constexpr qint64 chunk = 1 << 20;
    QByteArray ba(chunk, Qt::Uninitialized), bb(chunk, Qt::Uninitialized);
    for (;;) {
        const qint64 na = fa.read(ba.data(), chunk);
        const qint64 nb = fb.read(bb.data(), chunk);
        if (na < 0 || nb < 0 || na != nb)
            return false;
        if (na == 0)
            return true;
        if (std::memcmp(ba.constData(), bb.constData(), size_t(na)) != 0)
            return false;
    }
}

bool Rename(const QString &from, const QString &to, QString *error)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    if (error)
        *error = QStringLiteral("%1 → %2: %3").arg(from, to, QString::fromLocal8Bit(std::strerror(errno)));
    return false;
}

bool Remove(const QString &path)
{
    const QFileInfo fi(path);
    if (!fi.exists() && !fi.isSymLink())
        return true;
    if (fi.isDir() && !fi.isSymLink())
        return DeleteFolderTree(path, true);
    return QFile::remove(path);
}

}
