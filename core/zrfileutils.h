#pragma once
// File and folder helpers of the service windows (backups, archive copies). Paths use
// "/"; a folder argument may end in "/" or not unless said otherwise.
#include <QDateTime>
#include <QFileDevice>
#include <QString>
#include <QStringList>

namespace ownfiles { class NewFile; }

// Adds each sub-folder of `folder`: its name when parentIndex < 0, otherwise the
// list's entry at parentIndex, "/" and the name. Called for every entry in turn it
// builds the flat list of all sub-folders of a tree, parents first. A link is no
// sub-folder: it is never listed.
void ListSubfolders(const QString &folder, QStringList &list, int parentIndex);
// Clears the list and adds the names of the plain files of the folder when `path`
// ends in "/", otherwise the files matching its last part as a pattern ("*.fdb").
void ListFiles(const QString &path, QStringList &list);
// Removes one trailing "/" from `path`; true when the folder exists or could be made
// with its parents; otherwise the message "Невозможно создать каталог" with the path.
bool ForceFolder(QString &path);
// Copies the file, replacing an existing destination, by the one rule of every file
// written (ownfiles::NewFile): the bytes go into a new file made in the destination's
// folder, which takes the destination's name in one rename only when complete, so a
// failed copy never leaves a half-written destination nor destroys the old one, and
// nothing is ever written where a link (under the destination's name or any other)
// points: a link is replaced as a link. The copy has the source's rights for its owner
// and group (a program stays runnable, 0600 stays 0600), writable by its owner, and
// none for other accounts, whatever the source gave them. On failure `why`, when given,
// gets the system's reason in the user's words (FileReadCause, FileWriteCause).
bool CopyFileTo(const QString &source, const QString &destination, QString *why = nullptr);
// The bytes of `source` into `out` (made here when not yet), with the rights
// CopyFileTo gives, on the disk, not yet placed: a caller with more to do on the copy
// before it takes its name (a backup's mark) places it itself. On failure `out` is
// discarded and `why` as above, naming out.path().
bool CopyFileInto(const QString &source, ownfiles::NewFile &out, QString *why = nullptr);
// The rights CopyFileTo gives a copy of a file with `rights`.
QFileDevice::Permissions CopyRights(QFileDevice::Permissions rights);
// Copies every file of `source` and of all its sub-folders below `destination`
// (created). Links, to files or folders, are left out, never followed. False for an empty destination, for a destination at, inside or above
// the source (refused before anything is written, and checked again at every level), or at the first file that could
// not be copied: the copy stops there, and a destination it created is removed; with
// showErrors the message "Ошибка при копировании файла" with that file's name (or
// why the copy would run into itself). With `why` given no box is shown: the failure
// (the file's path and the system's reason, or the folder that could not be made) is
// put there. A source that does not exist copies nothing and is no failure.
bool CopyFolderTree(const QString &source, const QString &destination, bool showErrors, QString *why = nullptr);
// The path with "/" appended; unchanged when empty or already ending in "/".
QString IncludeSlash(const QString &path);
bool IsFolder(const QString &path);
// Deletes every file below `path` (read-only ones too) but the live database file
// (IsLiveDatabase: it stays, and the result is false); with removeFolders the
// emptied folders as well, `path` last. True when everything went. Links are removed,
// never followed (a `path` that is a link: only the link goes, with removeFolders).
bool DeleteFolderTree(const QString &path, bool removeFolders);
bool DeleteFolder(const QString &path);
// Gives the plain file `path` its owner's right to write before it is removed; a link
// (whatever it leads to) and anything else is left as it is.
void LetOwnerWrite(const QString &path);
// A name typed for a backup or an archive copy: not empty, no "/" or "\", not "." or
// "..", no control characters, so it cannot leave its folder.
bool IsPlainName(const QString &name);
// Why `name`, typed for a backup or an archive copy in `folder`, cannot be taken, said
// as the rule it breaks: the rules of IsPlainName, and a length the file system of
// `folder` can hold (its limit in bytes, a Cyrillic letter taking two) with `extra`
// bytes the program adds to it on disk (an extension, a temporary file's marks), and
// a whole path the system can hold (its limit, PATH_MAX) with `below` bytes of the
// longest path the program makes under the name (an archive copy's files). Empty when
// it can.
QString NameRefusal(const QString &name, const QString &folder, int extra = 0, int below = 0);
// A date-time written with a pattern of the settings file ("yyyymmddhh": y year,
// m month or, right after h, minutes; n minutes; d day; h hour; s second; z ms).
QString FormatStamp(const QString &pattern, const QDateTime &when);
// Why a file could not be written, in the user's words: its name taken by a folder,
// a missing folder, no right to write, a full or read-only disk. `err` is the errno
// of the failed call (0 when unknown).
QString FileWriteCause(const QString &path, int err);
// Why a file could not be read, in the user's words: no such file, a folder on its
// way this account may not open, no right to read. `err` as above.
QString FileReadCause(const QString &path, int err);
// Why a file or folder could not be removed, in the user's words: no right to change
// its folder, a file or folder the system protects from change (the immutable or the
// append-only attribute, which stop root too; said with the command that takes off
// exactly the attributes it has), another account's file in a folder that lets each
// remove only their own, a read-only disk. `err` is the errno of the failed call.
QString FileRemoveCause(const QString &path, int err);
// Whether the file system protects `path` (a file or folder, a link followed) from any
// change, its removal included, for every account: the immutable or append-only
// attribute.
bool ProtectedFromChange(const QString &path);

// What the program and the installer write holds names, SNILS, passports and incomes,
// and in server mode the settings file holds the server's password: every file and
// folder they create is for its owner and group only (the process's file creation
// mask 007). Called first in each main, before anything is written.
void KeepNewFilesFromOtherAccounts();
// File names are UTF-8 (Qt writes them so), and the C library and the database engine
// read them in the character set of the process's locale: where the user's locale is
// not UTF-8, or is not installed at all (LANG names a locale the system lacks, which
// leaves ASCII), a folder with Cyrillic letters could not be opened. Character
// handling then falls back to C.UTF-8. Called once the application object has taken
// the user's locale (the program's own application object does it) and before the
// first database is attached: the client library keeps the character set it finds then.
void KeepFileNamesUtf8();
