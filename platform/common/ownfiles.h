#pragma once
// How the program and the installer write files and make their temporary folders.
//
// The files they write hold names, SNILS, passports and incomes, and they are often
// written into a folder other accounts share (a backup folder in /tmp, an export
// folder on a common disk). Every file is written one way (NewFile): made new in the
// folder of its name (the system's unnamed file, or a fresh hidden name made there
// exclusively), written through its own handle, given its rights (OwnRights), and put
// under its name in one rename. Nothing is ever written where a link points: a link
// another account left under the name, or under any name the program works with, is
// replaced as a link or refused, its target untouched.
//
// A temporary folder (OwnTempFolder) is made in the account's temporary folder only
// once that folder and every folder above it are the account's own (TempPlaceProblem),
// and it is removed without following a link.
#include <QFileDevice>
#include <QFile>
#include <QString>
#include <functional>
#include <optional>
#include <sys/types.h>

namespace ownfiles {

// The rights a file written in place of one with `rights` (an earlier file of that
// name, the source of a copy) gets: those for its owner and group (0600 stays 0600, a
// program stays runnable), readable and writable by its owner, none for other
// accounts. Qt's "user" rights are this account's own view of the old file: not taken.
// Without an earlier file: the rights of a new file of the program, 0660.
QFileDevice::Permissions OwnRights(QFileDevice::Permissions rights = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                     | QFileDevice::ReadGroup
                                                                     | QFileDevice::WriteGroup);

// A file that will take the name `path`. create() makes it new in the folder of
// `path`: unnamed where the file system allows (O_TMPFILE), else under a fresh hidden
// name beside it made exclusively (never opening what stands there). Its content is
// written through handle(). place() gives it its rights and puts it under `path` in
// one rename over what stands there: a file or a link is replaced (the link itself,
// never where it leads), a folder is refused. Destroyed unplaced, it leaves nothing.
class NewFile {
public:
    // The bytes a working name (workingName) adds to the final file name: a name that
    // the file system must hold.
    static constexpr int WorkingNameExtra = 14;

    explicit NewFile(const QString &path);
    ~NewFile();
    NewFile(const NewFile &) = delete;
    NewFile &operator=(const NewFile &) = delete;

    // False with error() set when the file cannot be made.
    bool create();
    int handle() const { return m_fd; }
    QString path() const { return m_path; }
    // The errno of the last failed step (0 when none).
    int error() const { return m_err; }

    // The rights it gets when placed; without a call, OwnRights of the regular file
    // standing under the name at that moment (a link lends none), else 0660.
    void setRights(QFileDevice::Permissions rights);
    void setMode(mode_t mode);
    // An owner and group for it (the file it replaces keeps its users); given where
    // the system allows (root; a group of this account), false otherwise.
    bool giveOwner(uid_t uid, gid_t gid);

    // A name of its own for a program that opens files only by name (the database
    // engine): a fresh hidden name beside `path`, made exclusively for this file.
    // Empty with error() set when it cannot be made.
    QString workingName();
    // Whether the working name (when there is one) still shows this very file: no other
    // account put a file or a link in its place meanwhile.
    bool stillNamed() const;

    // Gives the rights (applyRights), the content to the disk first with `durable`,
    // and puts the file under `path` in one rename. False with error() set; nothing is
    // left beside the name then, and what stood under it stays.
    bool place(bool durable = false);
    // The rights of setRights/setMode, or those of the file under the name now.
    bool applyRights();
    // Removes the working name; an unnamed file goes when its handle is closed.
    void discard();
    bool placed() const { return m_placed; }

private:
    QString m_path;
    QString m_named;   // the working name, when the file has one
    int m_fd = -1;
    int m_err = 0;
    bool m_placed = false;
    std::optional<mode_t> m_mode;
    bool fail(int err);
};

// A QFile over a NewFile: written as any file, placed under its name by commit() only
// when every byte was taken. fileName() is the final name (for the writers' messages).
// Destroyed without commit, it leaves nothing.
class OwnSaveFile : public QFile {
public:
    explicit OwnSaveFile(const QString &name);
    ~OwnSaveFile() override;
    QString fileName() const override { return m_file.path(); }
    // Only writing modes; the file is new and empty.
    bool open(OpenMode mode) override;
    bool setPermissions(Permissions permissions) override;
    // Flushes (to the disk with `durable`) and places the file; false when a write
    // failed or it could not be placed (errno set, errorString said).
    bool commit(bool durable = false);
    void cancelWriting();
    NewFile &newFile() { return m_file; }

private:
    NewFile m_file;
    bool m_failed = false;
};

// Writes a whole file through `write` (QIODevice given) by the rule above. False with
// `err` (errno) set when it could not be written; what `write` throws passes through,
// leaving nothing behind.
bool WriteWhole(const QString &path, const std::function<void(QIODevice &)> &write, int *err = nullptr);

// Opens the file `path` to append to it, as a log is kept: only a plain file of this
// account with no other name (opened without following a link) is appended to.
// Anything else under the name (a link, another account's file, a file with a second
// name) is replaced by a new file of this account made by the rule above, a link's
// target untouched. A missing file is made by the rule. -1 with errno set on failure.
int OpenToAppend(const QString &path);

// Why no other account could have changed what lies in or under `folder` (an
// existing folder, its path resolved): every folder on its way is root's or this
// account's, and one others may write into keeps them from renaming what is not
// theirs (the sticky bit, as /tmp has). Empty when so; else the cause, naming the
// folder at fault.
QString WayRefusal(const QString &folder);

// The account's temporary folder: TMPDIR's folder, /tmp without it, its path resolved.
// Empty with `problem` set (naming TMPDIR, the folder and what is wrong) when it is
// missing or another account could reach into it (WayRefusal).
QString TempPlace(QString *problem);

// A folder of this account's alone (0700) made in TempPlace, named
// "<prefix>-XXXXXX". It is removed when the object goes: what it holds is removed
// through the folder's own handle (wherever the folder was moved meanwhile), and the
// folder's name only while it still shows this folder; nothing is ever removed
// through a link.
class OwnTempFolder {
public:
    explicit OwnTempFolder(const QString &prefix);
    ~OwnTempFolder();
    OwnTempFolder(const OwnTempFolder &) = delete;
    OwnTempFolder &operator=(const OwnTempFolder &) = delete;
    bool isValid() const { return m_fd >= 0; }
    // Why it could not be made, naming TMPDIR where the setting is at fault.
    QString problem() const { return m_problem; }
    QString path() const { return m_path; }
    QString filePath(const QString &name) const { return m_path + QLatin1Char('/') + name; }
    // Removes it now (the destructor does the same).
    void remove();

private:
    QString m_path;
    QString m_problem;
    int m_fd = -1;
    dev_t m_dev = 0;
    ino_t m_ino = 0;
};

// Why a write failed, in the user's words, from its errno alone: a full or read-only
// disk, no right to write; otherwise the code.
QString WriteErrorText(int err);

} // namespace ownfiles
