/*
 * Prepares folder settings, disks and mounts for tests of what a program does to its folders.
 * folderClashes pairs each folder setting with the other kept folders and writes the values with
 * "{P}" for the program folder; prepareClash turns one into a real path and makes its link on
 * disk. A treeDigest taken before and another after, given to digestChanges, show what was
 * touched. SmallDisk and ReadOnlyMount mount on construction and unmount on destruction; a failed
 * mount shows only in their flags.
 */
#include "testkit/folders.h"

#include "core/progfolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>

#include <sys/mount.h>

namespace testkit {

QList<FolderClash> folderClashes()
{
    // An absolute stand-in for the program folder, so that the map resolves nothing.
    const QString p = QStringLiteral("/{P}");
    QHash<QString, QString> defaults;
    for (const FolderSetting &s : FolderSettings())
        defaults.insert(s.section, s.defaultValue(QStringLiteral("vertan")));
    const ProgramFolderMap map(p, defaults, true);
    QList<FolderClash> clashes;
    for (const FolderSetting &s : FolderSettings()) {
        for (const KeptFolder &k : map.Folders()) {
            if (k.id == s.section)
                continue;
            // The folder as "\" and its place in the program folder.
            QString inProgram = k.path.mid(p.size());
            // The "/{P}" in front is cut off: "/{P}/sprav" becomes "\sprav", and the program
            // folder itself leaves an empty text, which asIs turns into "\".
            inProgram.replace(QLatin1Char('/'), QLatin1Char('\\'));
            const QString asIs = inProgram.isEmpty() ? QStringLiteral("\\") : inProgram;
            const QString file = s.isFile ? QStringLiteral("\\vertan.fdb") : QString();
            // For the file setting one closing backslash goes before the name is added, so "\"
            // gives "\vertan.fdb" and not a doubled separator.
            const auto add = [&](const QString &how, const QString &folder, const QString &link) {
                QString value = folder;
                if (!file.isEmpty())
                    value = (value.endsWith(QLatin1Char('\\')) ? value.chopped(1) : value) + file;
                clashes.append({s.section + QStringLiteral(": ") + k.id + QLatin1Char(' ') + how, s.section, k.id,
                                value, link});
            };
            add(QStringLiteral("as it is"), asIs, QString());
            add(QStringLiteral("through a link"), QStringLiteral("{P}/clash-link"),
                QStringLiteral("{P}") + k.path.mid(p.size()));
            add(QStringLiteral("through .."), QStringLiteral("\\temp\\..") + inProgram + QStringLiteral("\\.\\"),
                QString());
            if (k.id != QLatin1String("program"))
                add(QStringLiteral("inside"), inProgram + QStringLiteral("\\inner"), QString());
        }
    }
    return clashes;
}

QString prepareClash(const QString &value, const QString &linkTarget, const QString &programDir)
{
    if (!linkTarget.isEmpty()) {
        const QString link = programDir + QStringLiteral("/clash-link");
        // QFile::link does not overwrite, so an earlier row's link has to go first; remove takes
        // the link and leaves its target.
        QFile::remove(link);
        QString target = linkTarget;
        QDir().mkpath(target.replace(QStringLiteral("{P}"), programDir));
        QFile::link(target, link);
    }
    return QString(value).replace(QStringLiteral("{P}"), programDir);
}

QMap<QString, QByteArray> treeDigest(const QString &folder)
{
    QMap<QString, QByteArray> digest;
    // Links are listed but not entered, since FollowSymlinks is not given.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    const QDir root(folder);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo fi(path);
        const QString name = root.relativeFilePath(path);
        // Asked before isDir, which follows a link and would take a linked folder for a plain one.
        if (fi.isSymLink()) {
            digest.insert(name, "link " + fi.symLinkTarget().toUtf8());
        } else if (fi.isDir()) {
            digest.insert(name, "folder");
        } else {
            QFile f(path);
            QCryptographicHash hash(QCryptographicHash::Sha256);
            if (f.open(QIODevice::ReadOnly))
                hash.addData(&f);
            digest.insert(name, hash.result().toHex());
        }
    }
    return digest;
}

QString digestChanges(const QMap<QString, QByteArray> &before, const QMap<QString, QByteArray> &after)
{
    QStringList lines;
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (!after.contains(it.key()))
            lines << QStringLiteral("gone: ") + it.key();
        else if (after.value(it.key()) != it.value())
            lines << QStringLiteral("changed: ") + it.key();
    // The first pass walks only the old names, so added entries need this second one.
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (!before.contains(it.key()))
            lines << QStringLiteral("new: ") + it.key();
    return lines.join(QLatin1Char('\n'));
}

SmallDisk::SmallDisk(const QString &path, qint64 size) : m_path(path)
{
    QDir().mkpath(path);
    const QByteArray options = "size=" + QByteArray::number(size) + ",mode=0770";
    m_mounted = ::mount("tmpfs", QFile::encodeName(path).constData(), "tmpfs", 0, options.constData()) == 0;
}

SmallDisk::~SmallDisk()
{
    // MNT_DETACH lets the unmount succeed while a file there is still open.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
}

bool SmallDisk::Fill(qint64 room)
{
    const QString filler = m_path + QStringLiteral("/.filler");
    QFile f(filler);
    // m_mounted is tested first: without the mount the filler would be written to the real disk
    // under the path.
    if (!m_mounted || !f.open(QIODevice::WriteOnly))
        return false;
    const QByteArray chunk(4096, 'x');
    // The flush pushes QFile's buffer out, so that a full disk ends the loop.
    while (f.write(chunk) == chunk.size() && f.flush()) {
    }
    f.close();
    // With 65536 bytes written and a room of 8192 the filler is cut to 57344; a room not smaller
    // than the filler gives false.
    const qint64 full = QFileInfo(filler).size();
    return room == 0 || (full > room && QFile::resize(filler, full - room));
}

ReadOnlyMount::ReadOnlyMount(const QString &folder) : m_path(folder)
{
    const QByteArray p = QFile::encodeName(folder);
    // Linux ignores MS_RDONLY on the call that makes a bind mount, so the folder is bound onto
    // itself first and remounted read-only after.
    m_mounted = ::mount(p.constData(), p.constData(), nullptr, MS_BIND, nullptr) == 0;
    m_readOnly = m_mounted && ::mount(nullptr, p.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

ReadOnlyMount::~ReadOnlyMount()
{
    // Tests m_mounted, not m_readOnly: a bind whose remount failed must be undone too.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
}

}
