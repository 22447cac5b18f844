#include "core/progfolder.h"

#include "core/appinfo.h"
#include "core/inifile.h"
#include "core/livedatabase.h"
#include "core/zr_dm.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QTemporaryDir>

#include <sys/stat.h>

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
                 {"reports", "каталог шаблонов печатных форм"},
                 {"temp", "каталог временных файлов"}};
    for (const auto &f : fixed) {
        const QString path = programDir + QLatin1Char('/') + QLatin1String(f.id);
        m_folders.append({QLatin1String(f.id), path,
                          QString::fromUtf8(f.name) + QLatin1Char(' ') + QDir::toNativeSeparators(path), true});
    }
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

ProgramFolderMap ProgramFolderMap::OfSettingsFile(const QString &programDir, const QString &settingsFile)
{
    const TZRIniFile ini(settingsFile);
    const QString key = QFileInfo(settingsFile).completeBaseName();
    QHash<QString, QString> values;
    for (const FolderSetting &s : FolderSettings())
        values.insert(s.section, ini.ReadString(s.section, s.key, s.defaultValue(key)));
    const QString mode = ini.ReadString(QStringLiteral("db"), QStringLiteral("mode"));
    const QString host = Tzr_dm::SplitServer(ini.ReadString(QStringLiteral("db"), QStringLiteral("server"))).value(0);
    const bool here = mode != QLatin1String("fbclient") || host.isEmpty() || host == QLatin1String("127.0.0.1")
                   || host == QLatin1String("localhost");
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

bool readIdentity(const QString &file)
{
    // Attaching writes to a database file (its header, its transaction counters): a
    // private copy is attached, so the backup stays byte for byte as it was, and no
    // engine of another process that holds the file can keep this one waiting.
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/vertan-probe-XXXXXX"));
    if (!dir.isValid())
        return false;
    const QString copy = dir.filePath(QStringLiteral("probe.fdb"));
    if (!QFile::copy(file, copy))
        return false;
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    Database probe;
    bool ours = false;
    try {
        probe.attach(copy, zr_dm ? zr_dm->DbUser : QString(), zr_dm ? zr_dm->DbPassword : QString());
        Query q(probe, QStringLiteral("select PRG, VER from S_OFF"));
        q.open();
        if (q.next() && !q.isNull(1))
            ours = q.value(0).toString().trimmed().toLower() == (zr_dm ? zr_dm->ProgramKey : QStringLiteral("vertan"));
        q.close();
    } catch (const std::exception &) {
        ours = false;
    }
    try {
        if (probe.isAttached())
            probe.detach();
    } catch (const std::exception &) {
    }
    return ours;
}
}

bool IsProgramBackup(const QString &file)
{
    const QFileInfo fi(file);
    if (!fi.isFile() || IsLiveDatabase(file) || !looksLikeDatabase(file))
        return false;
    static QMutex lock;
    static QHash<QString, std::pair<QString, bool>> known;
    const QString path = fi.absoluteFilePath();
    const QString stamp = fileStamp(path);
    {
        QMutexLocker hold(&lock);
        const auto it = known.constFind(path);
        if (it != known.cend() && it->first == stamp)
            return it->second;
    }
    const bool ours = readIdentity(path);
    // Read again: a file that changed while it was copied is asked about next time.
    if (fileStamp(path) == stamp) {
        QMutexLocker hold(&lock);
        known.insert(path, {stamp, ours});
    }
    return ours;
}

QString NotABackupText(const QString &file)
{
    return QStringLiteral("%1 — не резервная копия данных программы (это не ее база данных): файл не заменен, "
                          "не восстановлен и не удален")
        .arg(QDir::toNativeSeparators(file));
}

bool IsArchiveCopy(const QString &folder)
{
    const QFileInfo fi(folder);
    if (!fi.isDir() || fi.isSymLink() || fi.isHidden())
        return false;
    const QString key = zr_dm ? zr_dm->ProgramKey : QStringLiteral("vertan");
    const QFileInfo settings(folder + QLatin1Char('/') + key + QStringLiteral(".ini"));
    const QFileInfo program(folder + QLatin1Char('/') + ProgramFileName());
    return settings.isFile() && !settings.isSymLink() && program.isFile() && !program.isSymLink();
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
