#pragma once
// The program folder's map: every folder the settings file names (the database file's
// folder, the classifiers, backups, archive copies, import/export, electronic
// reports), the folders the program keeps in its own folder (forms, reports, temp)
// and the program folder itself; what a backup and an archive copy are, known by what
// they hold. The settings dialog, the installer and every backup and archive command
// ask it, so that no folder is taken for another and no file for what it is not.
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <vector>

class Tzr_dm;

// A folder setting of the settings file.
struct FolderSetting {
    QString section;           // "backup"
    QString key;               // "dir"; "path" for the database file
    QString caption;           // "Каталог резервных копий данных", as the dialog labels it
    QString name;              // "каталог резервных копий данных", as a message names it
    QString Tzr_dm::*value;    // the field the program reads it into
    bool isFile = false;       // the setting names a file: its folder is kept
    bool onServer = false;     // in server mode a path of the server's computer
    bool alsoUnc = false;      // "\\" first is a network name, not the program folder
    // The value without the settings file's line, for the program key `key`.
    QString defaultValue(const QString &programKey) const;
};
// Every folder setting, in the order of the settings file.
const std::vector<FolderSetting> &FolderSettings();
const FolderSetting *FolderSettingOf(const QString &section);

// A folder the program keeps: a setting's or a fixed one.
struct KeptFolder {
    QString id;       // the setting's section, or "program", "forms", "reports", "temp"
    QString path;     // absolute, slashes
    QString name;     // as a message names it, with the path
    bool fixed = false;
};

class ProgramFolderMap {
public:
    // The settings' values by section (as typed: "\backup"), in the program folder
    // `programDir`. `serverPathsHere`: the database file's and classifiers' paths name
    // folders of this computer (embedded mode, or a server on it).
    ProgramFolderMap(const QString &programDir, const QHash<QString, QString> &values, bool serverPathsHere);
    // The program's settings as it works by them now.
    static ProgramFolderMap Current();
    // The settings file of a program installed in `programDir`.
    static ProgramFolderMap OfSettingsFile(const QString &programDir, const QString &settingsFile);

    // Every folder kept: the settings' (those with a value) first, then forms,
    // reports, temp and the program folder.
    const QList<KeptFolder> &Folders() const { return m_folders; }
    // The path of a setting's folder as the map resolved it; empty without one.
    QString PathOf(const QString &section) const;
    // Why the setting of `section` cannot stand: its folder is, holds or lies inside
    // another kept folder (a setting may lie inside the program folder, not be or hold
    // it). Links and ".." are resolved. Empty when it can.
    QString Refusal(const QString &section) const;
    // Whether `folder` is or holds a folder the program keeps.
    bool HoldsKeptFolder(const QString &folder) const;

    // The first setting that cannot stand, those of `lookedFirst` (the ones changed)
    // before the others, in the settings file's order; its refusal, its section in
    // `section`. Empty when every setting can stand.
    QString FirstRefusal(const QStringList &lookedFirst, QString *section = nullptr) const;
    // For a settings file edited by hand: the first refusal, the settings that differ
    // from the program's defaults looked at first, saying which setting of the file
    // to mend; empty when every setting can stand.
    QString HandEditedRefusal() const;

private:
    QString m_programDir;
    QHash<QString, QString> m_values;
    QList<KeptFolder> m_folders;
};

// Whether the server `host` of the settings (empty: the default) is this computer, so
// that the paths of its database files are paths here.
bool ServerOnThisComputer(const QString &host);

// What the program makes in its own folder when it runs, beside the folders it keeps
// and the files it is installed with: the folder of its temporary files (made when it
// connects) and its error log. The program of an archive copy makes them in the copy:
// they are the copy's, and Del removes them with it. One list for every place that
// must tell what the program made from what the user put in a program folder.
struct RuntimeEntry {
    QString path;         // relative to the program folder: "temp", "vertan.err"
    bool folder = false;  // a folder that goes whole, with whatever the program put in it
    QString name;         // as a message names it: "каталог временных файлов"
};
// Every such entry, for the program key `programKey`.
std::vector<RuntimeEntry> ProgramRuntimeFiles(const QString &programKey = QStringLiteral("vertan"));
// Whether `relative` (slashes, relative to a program folder) is such an entry or lies
// inside one of its folders.
bool IsProgramRuntimeFile(const QString &relative, const QString &programKey = QStringLiteral("vertan"));
// The folder of the program's temporary files (and of the papers it saves), the first
// entry of that list, in the program folder: one name for the program, its papers and
// Del of an archive copy.
QString ProgramTempDir();

// The program file's name in the program folder: the running program's, when it is
// there, else the program key.
QString ProgramFileName();

// Whether `file` is a backup "Резерв" made: a database file of this program (its
// organisation row names the program and a version) that carries the backup's mark,
// the engine's read-only mode, which a database the program works on never has. Never
// the live database, a database a settings file names (another installation's, an
// archive copy's) nor one an engine holds open. It is read from a private copy, never
// attached where it lies (an attachment writes to the file), and the answer is kept
// while the file stays as it was.
// `unchecked`, when given, gets why the file could not be looked at (the temp folder
// for its copy at fault, naming TMPDIR; or full): empty when it was.
bool IsProgramBackup(const QString &file, QString *unchecked = nullptr);
// Why nothing was done to `file`: it is no backup of this program, said by its cause,
// or it could not be looked at, said with the way on.
QString NotABackupText(const QString &file);
// Marks a finished copy of the database as a backup (read-only mode); the database a
// restore writes has the mark cleared. Empty when done, else why not.
QString MarkAsBackup(const QString &file, bool mark);
// Whether an engine (of this process or another) holds the database file open.
bool DatabaseInUse(const QString &file);
// Whether a settings file of the program in `file`'s folder or any folder above it
// names `file` as its database.
bool NamedBySettingsFile(const QString &file);
// After an update: the databases of this program that earlier versions left as backups
// in the backup folder of the installation in `programDir` (unmarked, neither live,
// named by a settings file nor held open) get the backup's mark, so that "Резерв"
// lists, restores and deletes them; the archive copies earlier versions made there,
// and the archive copy `updateCopy` the update made, when given, get the archive
// copy's mark. The backups inside an archive copy are left as they are: the program
// of that copy (an earlier version) restores them by its own rules. The number of
// backups marked.
int MarkEarlierBackups(const QString &programDir, const QString &updateCopy = QString());

// The archive copies in `archiveDir` whose database is this program's at `version`,
// the latest name first: the programs that restore a backup of that version.
QStringList ArchiveCopiesOfVersion(const QString &archiveDir, const QDate &version);

// Whether `folder` is an archive copy "Архивы → Создать" made: a plain folder holding
// the program file and a settings file of its own that carries the copy's mark (a line
// naming the folder, which setup never writes), and not another installation's live
// folder: its database is not the live one.
bool IsArchiveCopy(const QString &folder);
// Gives `folder` (a finished archive copy) the archive copy's mark and the list of
// what it holds, which deleting it removes and nothing else.
bool MarkArchiveCopy(const QString &folder, QString *why = nullptr);
// Deletes what the archive copy `folder` was made of, and what its own program made
// in it when it ran (ProgramRuntimeFiles); a file or folder the user put there stays,
// and `kept` gets their paths relative to `folder`. True when the folder is gone.
// Otherwise `why`, when given, gets the cause when it is not only the user's files
// (a copy whose list of files the program never wrote, a file that would not go).
// The archive copies made inside it by its own program (its own "Архивы") go with it,
// each by its own list of files; their user's files stay as well.
bool DeleteArchiveCopy(const QString &folder, QStringList *kept, QString *why = nullptr);
// The archive copies inside the archive copy `folder`, at any depth (links never
// followed): their paths relative to `folder`, parents before what they hold, sorted.
QStringList NestedArchiveCopies(const QString &folder);
// The backups the archive copy `folder` was made with (Архивы → Создать moves every
// backup into the copy) that only the copy keeps: still in it, and not in the backup
// folder `backupDir` under that name and size. Deleting the copy deletes them too.
// Their file names, sorted.
QStringList ArchiveCopyBackups(const QString &folder, const QString &backupDir);
// Why the name of an archive copy to be made is taken: what stands at `target` (an
// archive copy, a folder with files left in it, a file) and what to do. Empty when
// nothing stands there.
QString ArchiveNameTakenText(const QString &target);
// The settings file line that marks an archive copy: section and key.
QString ArchiveCopyMarkKey();

// Whether `folder` is, lies inside or holds (a few levels down, links never followed)
// a folder where another installation of the program stands: the program file and a
// settings file, not an archive copy of it. `programDir`, the running program's own
// folder, is none.
QString OtherInstallationAt(const QString &folder, const QString &programDir);

// Why `destination` cannot receive a copy of `source`: it is, lies inside or holds
// the source, so that the copy would run into itself. Empty when it can.
QString CopyIntoItselfText(const QString &source, const QString &destination);
