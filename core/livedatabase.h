#pragma once
// The live database file is never a backup, an archive copy's leftover or a target:
// every file operation of the service windows compares what it lists, replaces or
// removes with it, whatever the settings file names (it may be edited by hand). The
// rule for the folders themselves is the program folder's map (core/progfolder.h).
#include <QString>

// The path with its links and ".." resolved, also when its last parts do not exist
// yet: the existing start resolved, the rest appended as written.
QString ResolvedPath(const QString &path);
// Whether two paths name one file or folder: the same device and inode when both
// exist (a link, another hard name of it), otherwise the same resolved path.
bool SamePath(const QString &a, const QString &b);
// Whether `inner` is `outer` or lies somewhere below it, through links and "..".
bool PathWithin(const QString &inner, const QString &outer);

// The database file the program works on (its settings' path); empty without one.
QString LiveDatabaseFile();
// Whether `file` is the live database file.
bool IsLiveDatabase(const QString &file);
// Whether `folder` is the folder of the live database file or holds it at any depth.
bool HoldsLiveDatabase(const QString &folder);
// Why nothing was done to `file`: it is the database the program works on.
QString LiveDatabaseText(const QString &file);
