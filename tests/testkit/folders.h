#pragma once
// Folder settings that name another folder the program keeps, enumerated from the
// program folder's map (core/progfolder.h), for tests that walk every one of them:
//
//     for (const testkit::FolderClash &c : testkit::folderClashes())
//         QTest::newRow(qPrintable(c.name)) << c.section << c.value << c.linkTarget;
//     ...
//     const QString value = testkit::prepareClash(value, linkTarget, ProgramDir());
//     const auto before = testkit::treeDigest(ProgramDir());
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

namespace testkit {

// One folder setting given a value that names another kept folder.
struct FolderClash {
    QString name;         // "backup: sprav through a link"
    QString section;      // the setting given the value ("backup")
    QString kept;         // the folder it names ("sprav", "program", "forms" ...)
    QString value;        // as a user types it; "{P}" stands for the program folder
    QString linkTarget;   // for a link: what "{P}/clash-link" points to ("{P}/sprav"), else empty
};
// Every folder setting (FolderSettings) set to every other folder of the map made of
// the default settings: as it is, through a link, through "..", and to a folder inside
// it (a setting may lie inside the program folder: that one is left out). The
// database file's setting gets a file name in that folder.
QList<FolderClash> folderClashes();
// The value of a clash for the program folder `programDir`: its link made (an earlier
// one replaced) and "{P}" replaced.
QString prepareClash(const QString &value, const QString &linkTarget, const QString &programDir);
// Every entry below `folder` by relative path: a file's SHA-256, a link's target, a
// folder's mark; so that any file written, replaced, moved or deleted shows.
QMap<QString, QByteArray> treeDigest(const QString &folder);
// The entries of two digests that differ, one line each, for a failure's message.
QString digestChanges(const QMap<QString, QByteArray> &before, const QMap<QString, QByteArray> &after);

// A small file system (tmpfs) mounted at `path` (made when missing) for the life of
// the object: a disk that fills. Needs the administrator (mounted() false else).
class SmallDisk {
public:
    SmallDisk(const QString &path, qint64 size);
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;
    bool mounted() const { return m_mounted; }
    // Leaves `room` bytes free (0: none) once the files already there are in: a hidden
    // file ".filler" takes the rest.
    bool Fill(qint64 room);

private:
    QString m_path;
    bool m_mounted = false;
};

// `folder` seen through a read-only bind mount for the life of the object: a folder
// that can only be read, whoever asks. Needs the administrator (readOnly() false else).
class ReadOnlyMount {
public:
    explicit ReadOnlyMount(const QString &folder);
    ~ReadOnlyMount();
    ReadOnlyMount(const ReadOnlyMount &) = delete;
    ReadOnlyMount &operator=(const ReadOnlyMount &) = delete;
    bool readOnly() const { return m_readOnly; }

private:
    QString m_path;
    bool m_mounted = false, m_readOnly = false;
};

}
