#include "core/progfolder.h"

#include "core/appinfo.h"
#include "core/inifile.h"
#include "core/livedatabase.h"
#include "core/zr_dm.h"
#include "core/zrfileutils.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/common/ownfiles.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include <QDirIterator>
#include <QSet>

#include <algorithm>
#include <functional>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const char *const kTempFolder = "temp";
}

std::vector<RuntimeEntry> ProgramRuntimeFiles(const QString &programKey)
{
    return {{QLatin1String(kTempFolder), true, QStringLiteral("каталог временных файлов")},
            {programKey + QStringLiteral(".err"), false, QStringLiteral("журнал ошибок")}};
}

QString ProgramTempDir()
{
    return ProgramFile(QLatin1String(kTempFolder));
}

bool IsProgramRuntimeFile(const QString &relative, const QString &programKey)
{
    const QString rel = QDir::cleanPath(relative);
    for (const RuntimeEntry &r : ProgramRuntimeFiles(programKey))
        if (rel == r.path || (r.folder && rel.startsWith(r.path + QLatin1Char('/'))))
            return true;
    return false;
}

QString FolderSetting::defaultValue(const QString &programKey) const
{
    if (isFile)
        return QStringLiteral("\\data\\") + programKey + QStringLiteral(".fdb");
    return QLatin1Char('\\') + section;
}

const std::vector<FolderSetting> &FolderSettings()
{
    static const std::vector<FolderSetting> settings = {
        {QStringLiteral("db"), QStringLiteral("path"), QStringLiteral("Каталог файла базы данных"),
         QStringLiteral("каталог файла базы данных"), &Tzr_dm::DbPath, true, true, true},
        {QStringLiteral("sprav"), QStringLiteral("dir"), QStringLiteral("Каталог справочников"),
         QStringLiteral("каталог справочников"), &Tzr_dm::SpravDirValue, false, true, true},
        {QStringLiteral("backup"), QStringLiteral("dir"), QStringLiteral("Каталог резервных копий данных"),
         QStringLiteral("каталог резервных копий данных"), &Tzr_dm::BackupDirValue},
        {QStringLiteral("archive"), QStringLiteral("dir"), QStringLiteral("Каталог архивных копий программы"),
         QStringLiteral("каталог архивных копий программы"), &Tzr_dm::ArchiveDirValue},
        {QStringLiteral("buffer"), QStringLiteral("dir"), QStringLiteral("Каталог импорта/экспорта данных"),
         QStringLiteral("каталог импорта/экспорта данных"), &Tzr_dm::BufferDirValue},
        {QStringLiteral("e-otch"), QStringLiteral("dir"), QStringLiteral("Каталог файлов электронной отчетности"),
         QStringLiteral("каталог файлов электронной отчетности"), &Tzr_dm::EotchDirValue},
    };
    return settings;
}

const FolderSetting *FolderSettingOf(const QString &section)
{
    for (const FolderSetting &s : FolderSettings())
        if (s.section == section)
            return &s;
    return nullptr;
}

namespace {
// A settings value as a path: "\" first lies in `programDir`.
QString settingPath(const QString &programDir, const QString &value, bool alsoUnc)
{
    QString v = value;
    if (v.startsWith(QLatin1Char('\\')) && (alsoUnc || !v.startsWith(QLatin1String("\\\\"))))
        v = programDir + v;
    v.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return v;
}

bool sameFolder(const QString &a, const QString &b)
{
    return SamePath(a, b) || ResolvedPath(a) == ResolvedPath(b);
}
}

ProgramFolderMap::ProgramFolderMap(const QString &programDir, const QHash<QString, QString> &values,
                                   bool serverPathsHere)
    : m_programDir(programDir), m_values(values)
{
    for (const FolderSetting &s : FolderSettings()) {
        const QString value = values.value(s.section);
        if (value.trimmed().isEmpty() || (s.onServer && !serverPathsHere))
            continue;
        const QString path = settingPath(programDir, value, s.alsoUnc);
        if (s.isFile)
            m_folders.append({s.section, QFileInfo(path).absolutePath(),
                              s.name + QLatin1Char(' ') + QDir::toNativeSeparators(path), false});
        else
            m_folders.append({s.section, path, s.name + QLatin1Char(' ') + QDir::toNativeSeparators(path), false});
    }
    const struct {
        const char *id;
        const char *name;
    } fixed[] = {{"forms", "каталог шаблонов налоговых форм"},
                 {"reports", "каталог шаблонов печатных форм"}};
    const auto keep = [&](const QString &id, const QString &name) {
        const QString path = programDir + QLatin1Char('/') + id;
        m_folders.append({id, path, name + QLatin1Char(' ') + QDir::toNativeSeparators(path), true});
    };
    for (const auto &f : fixed)
        keep(QLatin1String(f.id), QString::fromUtf8(f.name));
    // The folders the program makes when it runs are kept as well.
    for (const RuntimeEntry &r : ProgramRuntimeFiles())
        if (r.folder)
            keep(r.path, r.name);
    m_folders.append({QStringLiteral("program"), programDir,
                      QStringLiteral("каталог программы ") + QDir::toNativeSeparators(programDir), true});
}

ProgramFolderMap ProgramFolderMap::Current()
{
    QHash<QString, QString> values;
    if (zr_dm)
        for (const FolderSetting &s : FolderSettings())
            values.insert(s.section, zr_dm->*s.value);
    return ProgramFolderMap(ProgramDir(), values, !zr_dm || zr_dm->IsLocalServer());
}

bool ServerOnThisComputer(const QString &host)
{
    return host.isEmpty() || host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost");
}

ProgramFolderMap ProgramFolderMap::OfSettingsFile(const QString &programDir, const QString &settingsFile)
{
    const TZRIniFile ini(settingsFile);
    const QString key = QFileInfo(settingsFile).completeBaseName();
    QHash<QString, QString> values;
    for (const FolderSetting &s : FolderSettings())
        values.insert(s.section, ini.ReadString(s.section, s.key, s.defaultValue(key)));
    const QString mode = ini.ReadString(QStringLiteral("db"), QStringLiteral("mode"));
    const QString host = Tzr_dm::SplitServer(ini.ReadString(QStringLiteral("db"), QStringLiteral("server"))).value(0);
    const bool here = mode != QLatin1String("fbclient") || ServerOnThisComputer(host);
    return ProgramFolderMap(programDir, values, here);
}

QString ProgramFolderMap::PathOf(const QString &section) const
{
    for (const KeptFolder &k : m_folders)
        if (k.id == section)
            return k.path;
    return QString();
}

QString ProgramFolderMap::Refusal(const QString &section) const
{
    const FolderSetting *setting = FolderSettingOf(section);
    const QString path = PathOf(section);
    if (!setting || path.isEmpty())
        return QString();
    const QString shown = setting->caption + QLatin1Char(' ') + QDir::toNativeSeparators(path);
    // Every cause is said: the folder it is, then those it holds, then the one it lies in.
    QStringList same, holds, inside;
    for (const KeptFolder &k : m_folders) {
        if (k.id == section)
            continue;
        if (sameFolder(path, k.path))
            same << QStringLiteral("это ") + k.name;
        else if (PathWithin(k.path, path))
            holds << QStringLiteral("содержит ") + k.name;
        else if (k.id != QLatin1String("program") && PathWithin(path, k.path))
            // Every name begins with "каталог": said in the genitive after "внутри".
            inside << QStringLiteral("находится внутри каталога") + k.name.mid(7);
    }
    // Another installation's files would be listed, replaced or deleted as this one's.
    {
        const QString other = OtherInstallationAt(path, m_programDir);
        if (!other.isEmpty())
            holds << (sameFolder(other, path) ? QStringLiteral("это каталог другой установки программы ")
                      : PathWithin(other, path) ? QStringLiteral("содержит другую установку программы ")
                                                : QStringLiteral("находится внутри другой установки программы "))
                         + QDir::toNativeSeparators(other);
    }
    const QStringList causes = same + holds + inside;
    if (causes.isEmpty())
        return QString();
    // Each folder keeps its own files: one inside another would have them listed,
    // replaced, moved or deleted as files of the other kind.
    return shown + QStringLiteral(" — ") + causes.join(QStringLiteral("; "))
         + QStringLiteral(". Файлы одного каталога программа приняла бы за файлы другого; укажите другой каталог");
}

bool ProgramFolderMap::HoldsKeptFolder(const QString &folder) const
{
    for (const KeptFolder &k : m_folders)
        if (PathWithin(k.path, folder))
            return true;
    return HoldsLiveDatabase(folder);
}

QString ProgramFolderMap::FirstRefusal(const QStringList &lookedFirst, QString *section) const
{
    QStringList order = lookedFirst;
    for (const FolderSetting &s : FolderSettings())
        if (!order.contains(s.section))
            order << s.section;
    for (const QString &name : order) {
        const QString refused = Refusal(name);
        if (!refused.isEmpty()) {
            if (section)
                *section = name;
            return refused;
        }
    }
    return QString();
}

QString ProgramFolderMap::HandEditedRefusal() const
{
    const QString key = zr_dm ? zr_dm->ProgramKey : QStringLiteral("vertan");
    QStringList changed;
    for (const FolderSetting &s : FolderSettings())
        if (m_values.value(s.section) != s.defaultValue(key))
            changed << s.section;
    QString section;
    const QString refused = FirstRefusal(changed, &section);
    if (refused.isEmpty())
        return QString();
    const FolderSetting *s = FolderSettingOf(section);
    return refused + QStringLiteral(" (настройка %1 раздела [%2] файла настроек, «Сервис» → «Программа»)")
                         .arg(s->key, s->section);
}

QString ProgramFileName()
{
    const QString running = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    if (!running.isEmpty() && QFileInfo::exists(ProgramFile(running)))
        return running;
    return zr_dm ? zr_dm->ProgramKey : QStringLiteral("vertan");
}

namespace {
// A database file of the engine: its first page is the header page (type 1) and its
// structure version carries the engine's flag.
bool looksLikeDatabase(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(20);
    if (head.size() < 20 || head.at(0) != 1)
        return false;
    const unsigned ods = static_cast<unsigned char>(head.at(18)) | (static_cast<unsigned char>(head.at(19)) << 8);
    return (ods & 0x8000u) != 0;
}

// What the file was when it was read: its answer holds while these stay.
QString fileStamp(const QString &file)
{
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0)
        return QString();
    return QStringLiteral("%1:%2:%3:%4.%5:%6.%7")
        .arg(st.st_dev)
        .arg(st.st_ino)
        .arg(st.st_size)
        .arg(st.st_mtim.tv_sec)
        .arg(st.st_mtim.tv_nsec)
        .arg(st.st_ctim.tv_sec)
        .arg(st.st_ctim.tv_nsec);
}

QString programKey()
{
    return zr_dm ? zr_dm->ProgramKey : QStringLiteral("vertan");
}

// What a private copy of a database file says of itself.
struct Identity {
    bool read = false;       // attached and its organisation row read
    bool ours = false;       // the row names this program and a version
    bool readOnly = false;   // the backup's mark
    QDate version;           // VER of its organisation row
    // Why the private copy could not be made (the temp folder at fault, or full): the
    // file was not looked at, and nothing is known of it.
    QString unchecked;
};

Identity readIdentity(const QString &file)
{
    // Attaching writes to a database file (its header, its transaction counters): a
    // private copy is attached, so the backup stays byte for byte as it was, and no
    // engine of another process that holds the file can keep this one waiting.
    Identity id;
    ownfiles::OwnTempFolder dir(QStringLiteral("vertan-probe"));
    if (!dir.isValid()) {
        id.unchecked = dir.problem();
        return id;
    }
    const QString copy = dir.filePath(QStringLiteral("probe.fdb"));
    QString why;
    if (!CopyFileTo(file, copy, &why)) {
        // A file that cannot be read is no backup of ours; a copy that cannot be written
        // says nothing of the file.
        if (QFile(file).open(QIODevice::ReadOnly))
            id.unchecked = QStringLiteral("копия для проверки не записана в каталог %1: %2.")
                               .arg(QDir::toNativeSeparators(dir.path()), why);
        return id;
    }
    Database probe;
    try {
        probe.attach(copy, zr_dm ? zr_dm->DbUser : QString(), zr_dm ? zr_dm->DbPassword : QString());
        id.readOnly = probe.readOnlyMode();
        Query q(probe, QStringLiteral("select PRG, VER from S_OFF"));
        q.open();
        if (q.next() && !q.isNull(1)) {
            id.ours = q.value(0).toString().trimmed().toLower() == programKey();
            id.version = q.value(1).toDate();
        }
        q.close();
        id.read = true;
    } catch (const std::exception &) {
        id.ours = false;
    }
    try {
        if (probe.isAttached())
            probe.detach();
    } catch (const std::exception &) {
    }
    return id;
}

// The database file a settings file of the program in `folder` names; empty without one.
QString settingsDatabaseFile(const QString &folder)
{
    const QString iniFile = folder + QLatin1Char('/') + programKey() + QStringLiteral(".ini");
    if (!QFileInfo(iniFile).isFile())
        return QString();
    const TZRIniFile ini(iniFile);
    const FolderSetting *db = FolderSettingOf(QStringLiteral("db"));
    return settingPath(folder, ini.ReadString(db->section, db->key, db->defaultValue(programKey())), true);
}

// Why `file` is no backup; empty when it is one. `unchecked`, when given, is set
// when the file could not be looked at (backupCause then says why).
QString backupCause(const QString &file, bool *unchecked = nullptr)
{
    if (unchecked)
        *unchecked = false;
    const QFileInfo fi(file);
    if (fi.isSymLink())
        return QStringLiteral("это ссылка");
    if (!fi.isFile())
        return QStringLiteral("это не файл");
    if (IsLiveDatabase(file))
        return QStringLiteral("это база данных, с которой работает программа");
    if (!looksLikeDatabase(file))
        return QStringLiteral("это не база данных");
    if (NamedBySettingsFile(file))
        return QStringLiteral("это база данных, которую называет файл настроек программы");
    if (DatabaseInUse(file))
        return QStringLiteral("с этой базой данных сейчас работают");
    static QMutex lock;
    static QHash<QString, std::pair<QString, Identity>> known;
    const QString path = fi.absoluteFilePath();
    const QString stamp = fileStamp(path);
    Identity id;
    bool cached = false;
    {
        QMutexLocker hold(&lock);
        const auto it = known.constFind(path);
        if (it != known.cend() && it->first == stamp) {
            id = it->second;
            cached = true;
        }
    }
    if (!cached) {
        id = readIdentity(path);
        if (!id.unchecked.isEmpty()) {
            // Asked again next time: the temp folder may be mended meanwhile.
            if (unchecked)
                *unchecked = true;
            return id.unchecked;
        }
        // Read again: a file that changed while it was copied is asked about next time.
        if (fileStamp(path) == stamp) {
            QMutexLocker hold(&lock);
            known.insert(path, {stamp, id});
        }
    }
    if (!id.read || !id.ours)
        return QStringLiteral("это не ее база данных");
    if (!id.readOnly)
        return QStringLiteral("ее не создавала команда «Резерв»");
    return QString();
}
}

bool IsProgramBackup(const QString &file, QString *unchecked)
{
    bool notLooked = false;
    const QString cause = backupCause(file, &notLooked);
    if (unchecked)
        *unchecked = notLooked ? cause : QString();
    return cause.isEmpty();
}

QString NotABackupText(const QString &file)
{
    bool unchecked = false;
    QString cause = backupCause(file, &unchecked);
    if (unchecked) {
        // The way on stays last; what was not done goes before it.
        const qsizetype cut = cause.indexOf(QLatin1Char('\n'));
        cause.insert(cut < 0 ? cause.size() : cut, QStringLiteral(" Файл не заменен, не восстановлен и не удален."));
        return QStringLiteral("Не удалось проверить, что %1 — резервная копия данных программы (во временном "
                              "каталоге не делается ее копия для проверки): ")
                   .arg(QDir::toNativeSeparators(file))
             + cause;
    }
    if (cause.isEmpty())
        cause = QStringLiteral("это не ее база данных");
    return QStringLiteral("%1 — не резервная копия данных программы (%2): файл не заменен, "
                          "не восстановлен и не удален")
        .arg(QDir::toNativeSeparators(file), cause);
}

QString MarkAsBackup(const QString &file, bool mark)
{
    try {
        Database::setReadOnly(file, mark, zr_dm ? zr_dm->DbUser : QString(), zr_dm ? zr_dm->DbPassword : QString());
    } catch (const std::exception &e) {
        return zr_dm ? zr_dm->DbErrorText(e).trimmed() : QString::fromUtf8(e.what());
    }
    return QString();
}

bool DatabaseInUse(const QString &file)
{
    // The engine holds a database file it has open under a lock of the whole file.
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

bool NamedBySettingsFile(const QString &file)
{
    QString folder = QFileInfo(file).absolutePath();
    for (;;) {
        const QString named = settingsDatabaseFile(folder);
        if (!named.isEmpty() && SamePath(named, file))
            return true;
        const QString up = QFileInfo(folder).path();
        if (up == folder || up.isEmpty())
            return false;
        folder = up;
    }
}

int MarkEarlierBackups(const QString &programDir, const QString &updateCopy)
{
    const QString iniFile = programDir + QLatin1Char('/') + programKey() + QStringLiteral(".ini");
    const ProgramFolderMap map = ProgramFolderMap::OfSettingsFile(programDir, iniFile);
    const QString backupDir = map.PathOf(QStringLiteral("backup"));
    int marked = 0;
    const auto markIn = [&marked](const QString &folder) {
        if (folder.isEmpty() || QFileInfo(folder).isSymLink())
            return;
        for (const QFileInfo &fi : QDir(folder).entryInfoList({QStringLiteral("*.fdb")}, QDir::Files | QDir::NoSymLinks)) {
            const QString file = fi.absoluteFilePath();
            // Only what is this program's database and nobody's working file.
            if (backupCause(file) != QStringLiteral("ее не создавала команда «Резерв»"))
                continue;
            if (MarkAsBackup(file, true).isEmpty())
                ++marked;
        }
    };
    markIn(backupDir);
    // The archive copies earlier versions made in the program's own archive folder:
    // each a folder of the program file and settings that keep its database in it.
    const QString archiveDir = map.PathOf(QStringLiteral("archive"));
    if (!archiveDir.isEmpty() && !QFileInfo(archiveDir).isSymLink() && PathWithin(archiveDir, programDir)
        && !SamePath(archiveDir, programDir)) {
        QStringList names;
        ListSubfolders(archiveDir, names, -1);
        for (const QString &name : names) {
            const QString copy = archiveDir + QLatin1Char('/') + name;
            const QString db = settingsDatabaseFile(copy);
            if (SamePath(copy, updateCopy) || IsArchiveCopy(copy) || name.startsWith(QLatin1Char('.'))
                || !QFileInfo(copy + QLatin1Char('/') + programKey()).isFile() || db.isEmpty()
                || !PathWithin(db, copy) || DatabaseInUse(db))
                continue;
            MarkArchiveCopy(copy);
        }
    }
    // The backups in an archive copy are its program's: they stay as that program
    // reads them (a version before the mark refuses a read-only backup).
    if (!updateCopy.isEmpty() && QFileInfo(updateCopy).isDir() && !QFileInfo(updateCopy).isSymLink())
        MarkArchiveCopy(updateCopy);
    return marked;
}

QStringList ArchiveCopiesOfVersion(const QString &archiveDir, const QDate &version)
{
    QStringList names, found;
    if (archiveDir.isEmpty() || !version.isValid() || QFileInfo(archiveDir).isSymLink())
        return found;
    ListSubfolders(archiveDir, names, -1);
    std::sort(names.begin(), names.end(), std::greater<QString>());
    for (const QString &name : names) {
        const QString copy = archiveDir + QLatin1Char('/') + name;
        if (!IsArchiveCopy(copy))
            continue;
        const QString db = settingsDatabaseFile(copy);
        if (!PathWithin(db, copy) || !QFileInfo(db).isFile() || QFileInfo(db).isSymLink())
            continue;
        const Identity id = readIdentity(db);
        if (id.ours && id.version == version)
            found << name;
    }
    return found;
}

namespace {
QString manifestFile(const QString &folder)
{
    return folder + QStringLiteral("/.") + programKey() + QStringLiteral("-copy");
}
}

QString ArchiveCopyMarkKey()
{
    return QStringLiteral("copy");
}

bool IsArchiveCopy(const QString &folder)
{
    const QFileInfo fi(folder);
    if (!fi.isDir() || fi.isSymLink() || fi.isHidden() || SamePath(folder, ProgramDir()))
        return false;
    const QString key = programKey();
    const QFileInfo settings(folder + QLatin1Char('/') + key + QStringLiteral(".ini"));
    const QFileInfo program(folder + QLatin1Char('/') + ProgramFileName());
    if (!settings.isFile() || settings.isSymLink() || !program.isFile() || program.isSymLink())
        return false;
    const TZRIniFile ini(settings.filePath());
    if (ini.ReadString(QStringLiteral("archive"), ArchiveCopyMarkKey()) != fi.fileName())
        return false;
    return !IsLiveDatabase(settingsDatabaseFile(folder));
}

bool MarkArchiveCopy(const QString &folder, QString *why)
{
    const QString key = programKey();
    TZRIniFile ini(folder + QLatin1Char('/') + key + QStringLiteral(".ini"));
    ini.WriteString(QStringLiteral("archive"), ArchiveCopyMarkKey(), QFileInfo(folder).fileName());
    if (!ini.UpdateFile(why))
        return false;
    // What the copy was made of: deleting it removes these and nothing else.
    QStringList made;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    const QString manifest = manifestFile(folder);
    while (it.hasNext()) {
        it.next();
        const QFileInfo e = it.fileInfo();
        if (e.filePath() == manifest)
            continue;
        const QString rel = QDir(folder).relativeFilePath(e.filePath());
        made << ((e.isDir() && !e.isSymLink()) ? QStringLiteral("d ") : QStringLiteral("f ")) + rel;
    }
    made.sort();
    ownfiles::OwnSaveFile out(manifest);
    if (!out.open(QIODevice::WriteOnly)) {
        if (why)
            *why = FileWriteCause(manifest, errno);
        return false;
    }
    out.write(made.join(QLatin1Char('\n')).toUtf8() + '\n');
    if (!out.commit()) {
        if (why)
            *why = FileWriteCause(manifest, errno);
        return false;
    }
    return true;
}

QStringList NestedArchiveCopies(const QString &folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (IsArchiveCopy(path))
            out << QDir(folder).relativeFilePath(path);
    }
    out.sort();
    return out;
}

bool DeleteArchiveCopy(const QString &folder, QStringList *kept, QString *why)
{
    if (kept)
        kept->clear();
    const auto refused = [why](const QString &text) {
        if (why)
            *why = text;
        return false;
    };
    const QString shown = QDir::toNativeSeparators(folder);
    // A copy made inside this one (its own program's "Архивы") is its part: it goes
    // first, by its own list, so that nothing of it stays behind unlisted. Only the
    // topmost ones are taken here; each takes what lies inside it.
    {
        QStringList nested = NestedArchiveCopies(folder);
        QStringList top;
        for (const QString &rel : nested)
            if (std::none_of(top.begin(), top.end(),
                             [&rel](const QString &t) { return rel.startsWith(t + QLatin1Char('/')); }))
                top << rel;
        QStringList nestedFailed;
        for (const QString &rel : top) {
            QStringList nestedKept;
            QString nestedWhy;
            if (!DeleteArchiveCopy(folder + QLatin1Char('/') + rel, &nestedKept, &nestedWhy) && !nestedWhy.isEmpty())
                nestedFailed << nestedWhy;
        }
        if (!nestedFailed.isEmpty())
            return refused(QStringLiteral("Архивная копия программы %1 не удалена: не удалось удалить архивную копию, "
                                          "сделанную в ней. %2")
                               .arg(shown, nestedFailed.join(QStringLiteral(" "))));
    }
    QFile list(manifestFile(folder));
    if (!list.open(QIODevice::ReadOnly)) {
        // The mark of the settings file was written, but not by the program: nothing
        // tells its files from the user's, and nothing is deleted.
        if (!QFileInfo::exists(list.fileName()))
            return refused(QStringLiteral("Каталог %1 не удален: в нем нет списка файлов архивной копии (%2), "
                                          "который программа записывает, когда делает копию, — строку %3= "
                                          "в файле настроек %4 вписали вручную. Программа не знает, какие "
                                          "файлы в нем ее, а какие пользователя; удалите каталог сами, если "
                                          "он не нужен")
                               .arg(shown, QFileInfo(list.fileName()).fileName(), ArchiveCopyMarkKey(),
                                    programKey() + QStringLiteral(".ini")));
        return refused(QStringLiteral("Каталог %1 не удален: список файлов архивной копии %2 не читается (%3)")
                           .arg(shown, QDir::toNativeSeparators(list.fileName()),
                                FileReadCause(list.fileName(), EACCES)));
    }
    QSet<QString> files, folders;
    for (const QByteArray &line : list.readAll().split('\n')) {
        const QString entry = QString::fromUtf8(line);
        if (entry.size() < 3)
            continue;
        (entry.startsWith(QLatin1String("d ")) ? folders : files).insert(entry.mid(2));
    }
    list.close();
    const QString key = programKey();
    // What makes the folder an archive copy (IsArchiveCopy: its settings file and its
    // program; Del: the list of its files) goes last, once every other file of it is
    // gone: a Del stopped at a file leaves the copy listed, and Del again finishes it.
    const QString manifest = QFileInfo(manifestFile(folder)).fileName();
    const QStringList marks = {ProgramFileName(), key + QStringLiteral(".ini"), manifest};
    // Every entry as it stands now, deepest first; a link is an entry, never walked into.
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << QDir(folder).relativeFilePath(it.next());
    std::sort(entries.begin(), entries.end(), [](const QString &a, const QString &b) {
        const auto da = a.count(QLatin1Char('/')), db = b.count(QLatin1Char('/'));
        return da != db ? da > db : a < b;
    });
    QStringList stayed, failed;
    QSet<QString> protectedFolders;
    const auto notRemoved = [&](const QString &rel, const QString &path, int err) {
        // A folder the system protects stops every file in it: it is named once, for them
        // all, and not again when it stays itself.
        if (protectedFolders.contains(rel))
            return;
        const QString parent = QFileInfo(rel).path();
        if (err == EPERM && parent != QLatin1String(".") && ProtectedFromChange(QFileInfo(path).absolutePath())) {
            if (!protectedFolders.contains(parent))
                failed << QStringLiteral("%1 (%2)").arg(QDir::toNativeSeparators(parent + QLatin1Char('/')),
                                                        FileRemoveCause(path, err));
            protectedFolders.insert(parent);
            return;
        }
        failed << QStringLiteral("%1 (%2)").arg(QDir::toNativeSeparators(rel), FileRemoveCause(path, err));
    };
    for (const QString &rel : entries) {
        if (marks.contains(rel))
            continue;
        const QString path = folder + QLatin1Char('/') + rel;
        const QFileInfo e(path);
        const bool isDir = e.isDir() && !e.isSymLink();
        // What the copy's own program made when it ran is the copy's as well.
        const bool copys = isDir ? folders.contains(rel) || IsProgramRuntimeFile(rel, key)
                                 : files.contains(rel) || IsProgramRuntimeFile(rel, key);
        if (isDir && copys) {
            // It stays when it holds what was not removed, said by those files.
            if (::rmdir(QFile::encodeName(path).constData()) != 0 && errno != ENOTEMPTY && errno != EEXIST
                && errno != ENOENT)
                notRemoved(rel, path, errno);
            continue;
        }
        if (!isDir && copys) {
            if (IsLiveDatabase(path)) {
                failed << QStringLiteral("%1 — файл базы данных, с которой работает программа")
                              .arg(QDir::toNativeSeparators(rel));
                continue;
            }
            LetOwnerWrite(path);
            if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
                notRemoved(rel, path, errno);
            continue;
        }
        // Said once, by its topmost entry the copy was not made with.
        const QString parent = QFileInfo(rel).path();
        if (parent == QLatin1String(".") || folders.contains(parent) || IsProgramRuntimeFile(parent, key))
            stayed << rel;
    }
    stayed.sort();
    if (kept)
        *kept = stayed;
    // The marks go only when each of them can: one that the system protects would
    // otherwise stay alone, no copy any more, and Del could not be tried again. Such a
    // mark is named with whatever else stayed, so that one Del says all that stops it.
    for (const QString &rel : marks) {
        const QString path = folder + QLatin1Char('/') + rel;
        if (ProtectedFromChange(folder) || (!QFileInfo(path).isSymLink() && ProtectedFromChange(path)))
            notRemoved(rel, path, EPERM);
    }
    if (failed.isEmpty())
        for (const QString &rel : marks) {
            const QString path = folder + QLatin1Char('/') + rel;
            if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
                notRemoved(rel, path, errno);
        }
    if (!failed.isEmpty()) {
        QString text = QStringLiteral("Архивная копия программы %1 удалена не вся: не удалось удалить %2")
                           .arg(shown, failed.join(QStringLiteral(", ")));
        if (!stayed.isEmpty())
            text += QStringLiteral(". Оставлены файлы, которых не было в копии: ")
                  + QDir::toNativeSeparators(stayed.join(QStringLiteral(", ")));
        // Until its marks are gone the copy stays in the list.
        if (IsArchiveCopy(folder))
            text += QStringLiteral(". Копия остается в списке: когда причина будет устранена, удалите ее снова");
        return refused(text);
    }
    if (::rmdir(QFile::encodeName(folder).constData()) == 0)
        return true;
    const int err = errno;
    if (stayed.isEmpty() && QFileInfo(folder).isDir())
        return refused(QStringLiteral("Каталог %1 не удален (%2)").arg(shown, FileRemoveCause(folder, err)));
    return false;
}

QStringList ArchiveCopyBackups(const QString &folder, const QString &backupDir)
{
    QFile list(manifestFile(folder));
    if (!list.open(QIODevice::ReadOnly))
        return {};
    // The copy's backup folder is its own ("\\backup" in its settings file).
    static const QString prefix = QStringLiteral("f backup/");
    QStringList out;
    for (const QByteArray &line : list.readAll().split('\n')) {
        const QString entry = QString::fromUtf8(line);
        const QString name = entry.mid(prefix.size());
        if (!entry.startsWith(prefix) || name.contains(QLatin1Char('/'))
            || !name.endsWith(QStringLiteral(".fdb"), Qt::CaseInsensitive))
            continue;
        const QFileInfo inCopy(folder + QStringLiteral("/backup/") + name);
        const QFileInfo left(IncludeSlash(backupDir) + name);
        // A file the backup folder still holds as it was is no backup the copy alone keeps.
        if (inCopy.isFile() && !(left.isFile() && left.size() == inCopy.size()))
            out << name;
    }
    out.sort();
    return out;
}

QString ArchiveNameTakenText(const QString &target)
{
    const QFileInfo fi(target);
    if (!fi.exists() && !fi.isSymLink())
        return QString();
    const QString shown = QDir::toNativeSeparators(target);
    if (IsArchiveCopy(target))
        return QStringLiteral("Повтор: архивная копия программы %1 уже есть. Укажите другое имя").arg(shown);
    if (fi.isSymLink() || !fi.isDir())
        return QStringLiteral("Повтор: имя занято — %1 это %2. Укажите другое имя")
            .arg(shown, fi.isSymLink() ? QStringLiteral("ссылка") : QStringLiteral("файл"));
    // Files left in a folder (the user's, kept when its copy was deleted), named a few.
    QStringList inside;
    int more = 0;
    QDirIterator it(target, QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString rel = QDir(target).relativeFilePath(it.next());
        if (inside.size() < 5)
            inside << QDir::toNativeSeparators(rel);
        else
            ++more;
    }
    inside.sort();
    if (more > 0)
        inside << QStringLiteral("и еще %1").arg(more);
    const QString what = inside.isEmpty() ? QStringLiteral("пустой каталог")
                                          : QStringLiteral("каталог с файлами: ") + inside.join(QStringLiteral(", "));
    return QStringLiteral("Повтор: на месте архивной копии %1 стоит %2. Укажите другое имя или перенесите "
                          "нужные файлы и удалите каталог %1")
        .arg(shown, what);
}

namespace {
bool isInstallation(const QString &folder, const QString &programDir)
{
    // What lies in the program's own folder is its own (the copies of its archive
    // folder, also those earlier versions made without the mark).
    const QFileInfo fi(folder);
    if (!fi.isDir() || fi.isSymLink() || PathWithin(folder, programDir))
        return false;
    const QFileInfo settings(folder + QLatin1Char('/') + programKey() + QStringLiteral(".ini"));
    const QFileInfo program(folder + QLatin1Char('/') + programKey());
    const QFileInfo running(folder + QLatin1Char('/') + ProgramFileName());
    return settings.isFile() && (program.isFile() || running.isFile()) && !IsArchiveCopy(folder);
}
}

QString OtherInstallationAt(const QString &folder, const QString &programDir)
{
    if (folder.isEmpty())
        return QString();
    const QString start = ResolvedPath(folder);
    // What lies in the program's own folder is its own.
    if (PathWithin(start, programDir))
        return QString();
    // The folder and every folder above it, up to one that holds the program itself (an
    // archive copy started from the archive folder of the installation it was made of).
    for (QString up = start;;) {
        if (PathWithin(programDir, up))
            break;
        if (isInstallation(up, programDir))
            return up;
        const QString next = QFileInfo(up).path();
        if (next == up || next.isEmpty())
            break;
        up = next;
    }
    // A few levels below it, links left alone: enough for an installation beside the
    // folders a setting names, without walking a whole disk.
    QStringList level{start};
    for (int depth = 0; depth < 3 && !level.isEmpty(); ++depth) {
        QStringList next;
        for (const QString &dir : level)
            for (const QString &name : QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden
                                                           | QDir::NoSymLinks)) {
                const QString sub = dir + QLatin1Char('/') + name;
                if (isInstallation(sub, programDir))
                    return sub;
                if (next.size() < 4000)
                    next << sub;
            }
        level = next;
    }
    return QString();
}

QString CopyIntoItselfText(const QString &source, const QString &destination)
{
    if (source.isEmpty() || destination.isEmpty())
        return QString();
    const QString from = QDir::toNativeSeparators(QDir::cleanPath(source));
    const QString to = QDir::toNativeSeparators(QDir::cleanPath(destination));
    if (sameFolder(source, destination))
        return QStringLiteral("Каталог %1 нельзя скопировать сам в себя").arg(from);
    if (PathWithin(destination, source))
        return QStringLiteral("Каталог %1 нельзя скопировать в %2: он находится внутри копируемого каталога")
            .arg(from, to);
    if (PathWithin(source, destination))
        return QStringLiteral("Каталог %1 нельзя скопировать в %2: копия содержала бы сама себя").arg(from, to);
    return QString();
}
