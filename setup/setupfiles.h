#pragma once
// File helpers of the installer. They run off the UI thread: no message boxes; what
// failed is returned as text for the progress memo.
#include <QString>
#include <QStringList>

namespace setupfiles {

// "~" and "~/..." with the home folder.
QString ExpandHome(const QString &path);
// Makes `folder` with its missing parents. `created` gets the topmost folder this call
// made (empty when the folder was there already). On failure nothing it made is left;
// `failed` names the folder that could not be made, `why` the cause in the user's
// words and `detail` the system's own text where no cause is known.
bool MakeFolder(const QString &folder, QString *created, QString *failed, QString *why, QString *detail);
// Why a folder could not be made in `parent` (errno `err`), in the user's words
// (an empty `parent`: the folder the user was told of already); empty for a cause
// the installer has no words for.
QString FolderCreateCause(const QString &parent, int err);
// The folder itself when it exists, else its nearest existing parent; the home
// folder for a path that is not absolute ("~" expanded first).
QString NearestExistingFolder(const QString &path);
// True when the folder does not exist or holds no entry at all.
bool IsFolderEmpty(const QString &folder);
// Copies every file below `source` into the same places below `destination`
// (created, with empty sub-folders too); each file through CopyFileTo (complete or
// not there). Links are neither followed nor copied. A source that does not exist
// copies nothing. Appends the files that could not be copied to `failed`; when
// `copied` is given, appends the relative path of each copied file. `why`, when
// given, gets the first failure: the file and the system's reason in the user's words.
bool CopyTree(const QString &source, const QString &destination, QStringList *failed,
              QStringList *copied = nullptr, QString *why = nullptr);
// Same size and same bytes.
bool SameContent(const QString &a, const QString &b);
// A large file (a database) copied in the kernel (copy_file_range) into a new file
// made in the destination's folder (ownfiles::NewFile: never through a link), then
// put under the destination's name in one rename: complete or not there. With `durable` the data reaches the disk before the rename (a file that will
// replace a live one). The copy is readable and writable by its owner only. On
// failure `why`, when given, gets the file and the system's reason in the user's words.
bool CopyLargeFile(const QString &source, const QString &destination, bool durable, QString *why = nullptr);
// Gives `to` the owner, group and rights of `from` (a file that will take its
// place; a link followed to its file), through `to`'s own handle (a link there is not
// followed); false when they could not all be kept.
bool KeepOwnership(const QString &from, const QString &to);
// Gives `path` and everything below it (links themselves, never followed) the owner
// and group that the file or folder `like` names has (a link's own owner never), and `path` itself the rights of `like` when `withRights`.
// Only root may give a file away; anyone may pass it to a group of theirs: what the
// account may not do is left as it is.
void GiveTreeLike(const QString &path, const QString &like, bool withRights);
// Renames (replacing a file at `to`); the text of the failure in `error`.
bool Rename(const QString &from, const QString &to, QString *error = nullptr);
// Exchanges two existing entries in one step; the failure in `error`, and
// `unsupported` set where the file system cannot do it.
bool Exchange(const QString &from, const QString &to, QString *error, bool *unsupported);
// The entry's device and file number as text (links themselves); empty when absent.
QString FileNumber(const QString &path);
// Removes a file, a link or a whole folder (links not followed); true when it is gone.
bool Remove(const QString &path);

}
