#pragma once
// The live database file is never a backup, an archive copy's leftover or a target:
// every file operation of the service windows compares what it lists, replaces or
// removes with it, whatever the settings file names (it may be edited by hand), and a
// folder that would put copies beside it is refused by its cause.
#include <QList>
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

// A folder a folder of copies may not hold, named in the genitive for the message
// ("каталог программы").
struct KeptFolder {
    QString path;
    QString name;
};
// Why `folder` (the setting `caption`, "Каталог резервных копий данных") cannot keep
// copies: it is, holds or lies inside the folder of `databaseFile` (a copy there
// could replace or remove the database), or it holds one of `kept` (emptied with the
// copies). Empty when it can.
QString CopyFolderRefusal(const QString &caption, const QString &folder, const QString &databaseFile,
                          const QList<KeptFolder> &kept = {});
