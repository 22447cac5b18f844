#pragma once
// The rights of the files the program writes for the user: exports, printed forms
// saved as PDF, ODT or XLSX, backups, copies, load logs. They hold names, SNILS,
// passports and incomes, and they are often written into a folder other accounts
// share. Whatever stood under the name before (another account's file open to
// everyone, say), a written file is a new file of this account with at most the rights
// the program's own files get: its owner's and group's, never other accounts'.
#include <QFileDevice>
#include <QSaveFile>
#include <QString>
#include <functional>

namespace ownfiles {

// The rights a file written in place of one with `rights` (an earlier file of that
// name, the source of a copy) gets: those for its owner and group (0600 stays 0600, a
// program stays runnable), readable and writable by its owner, none for other
// accounts. Qt's "user" rights are this account's own view of the old file: not taken.
// Without an earlier file: the rights of a new file of the program, 0660.
QFileDevice::Permissions OwnRights(QFileDevice::Permissions rights = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                     | QFileDevice::ReadGroup
                                                                     | QFileDevice::WriteGroup);

// A QSaveFile whose new file never takes an earlier file's rights beyond OwnRights
// (QSaveFile itself gives it the earlier file's rights whole).
class OwnSaveFile : public QSaveFile {
public:
    using QSaveFile::QSaveFile;
    bool open(OpenMode mode) override;
};

// Writes a file through `write`, which is given a path to create: a fresh name in a
// folder of this account's alone, made beside `path` (so no other account can put a
// file or a link there meanwhile). The file then gets OwnRights of what it was made
// with and takes the name `path` in one step, replacing what stood there. False with
// `why` (the system's text) when the private folder cannot be made or the file not
// placed; `err` gets the errno of the failed call. What `write` throws passes through,
// and nothing stays behind either way.
bool WriteNewFile(const QString &path, const std::function<void(const QString &fresh)> &write, int *err = nullptr);

// Why a write failed, in the user's words, from its errno alone: a full or read-only
// disk, no right to write; otherwise the code.
QString WriteErrorText(int err);

} // namespace ownfiles
