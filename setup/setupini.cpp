/*
 * Reads the installer's setup.ini and the settings file of a program copy, and derives that copy's
 * paths and connection name. TSetupIni refuses a file without a program name or a valid date and
 * says why, whereas TProgIni fills gaps with defaults and fails only when no settings file is
 * found. Paths are kept as written in the file and turned into usable ones by SettingsPath when
 * asked for, so TProgIni's Read must come before its path and connection methods.
 */
#include "setup/setupini.h"

#include "core/inifile.h"
#include "core/progfolder.h"
#include "core/zr_dm.h"

#include <QFileInfo>

bool TSetupIni::Read(const QString &folder, QString *error)
{
    const QString file = folder + QStringLiteral("/setup.ini");
    TZRIniFile ini(file);
    // Tested before Exists() so that a folder of this name gets its own message.
    if (QFileInfo(file).isDir()) {
        if (error)
            *error = QStringLiteral("Вместо файла настроек установки %1 стоит каталог").arg(file);
        return false;
    }
    if (!ini.Exists()) {
        if (error)
            *error = file + QStringLiteral("  не найден");
        return false;
    }
    const QString zr = QStringLiteral("ZR");
    // The fields are filled before the checks, so after a refusal over name or date they hold
    // whatever the file gave.
    Root = ini.ReadString(zr, QStringLiteral("root"));
    KeyName = ini.ReadString(zr, QStringLiteral("name"));
    Proj = ini.ReadString(zr, QStringLiteral("proj"));
    Link = ini.ReadString(zr, QStringLiteral("link"));
    Desc = ini.ReadString(zr, QStringLiteral("desc"));
    const QString vers = ini.ReadString(zr, QStringLiteral("vers"));
    // An empty, misformed or impossible date such as "31.02.2024" gives an invalid QDate, which is
    // refused below.
    Vers = QDate::fromString(vers, QStringLiteral("dd.MM.yyyy"));
    // Each refusal names the key at fault: the version is right when the name is not.
    if (KeyName.isEmpty()) {
        if (error)
            *error = QStringLiteral("В файле %1 не указано имя программы (name в разделе [ZR])").arg(file);
        return false;
    }
    if (!Vers.isValid()) {
        if (error)
            *error = vers.isEmpty()
                         ? QStringLiteral("В файле %1 не указана дата версии (vers в разделе [ZR])").arg(file)
                         : QStringLiteral("В файле %1 дата версии «%2» (vers в разделе [ZR]) не является датой дд.мм.гггг")
                               .arg(file, vers);
        return false;
    }
    return true;
}

TProgIni::TProgIni(const QString &programKey) : ProgramKey(programKey), IniName(programKey) {}

// Joining adds no separator, so the value must begin with one: "/opt/zr" and "\data\zr.fdb" give
// "/opt/zr/data/zr.fdb". Without `join` only the backslashes are changed.
QString SettingsPath(const QString &folder, const QString &value, bool join)
{
    QString v = value;
    v.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (join)
        return folder + v;
    return v;
}

bool TProgIni::Read(const QString &folder)
{
    Folder = folder;
    // Set anew because an earlier Read may have left "config" here.
    IniName = ProgramKey;
    // The file named after the program wins over "config". When neither exists, the settings
    // fields keep their former values.
    if (!QFileInfo::exists(IniFile())) {
        IniName = QStringLiteral("config");
        if (!QFileInfo::exists(IniFile()))
            return false;
    }
    TZRIniFile ini(IniFile());
    const QString db = QStringLiteral("db");
    Mode = ini.ReadString(db, QStringLiteral("mode"));
    // The comparison is exact: a missing value or another spelling, "FBClient" included, means
    // fbembed.
    if (Mode != QLatin1String("fbclient"))
        Mode = QStringLiteral("fbembed");
    // Split as the program splits it: at "/" and blanks, double quotes grouping.
    const QStringList server = Tzr_dm::SplitServer(ini.ReadString(db, QStringLiteral("server")));
    Server = server.value(0).trimmed();
    if (Server.isEmpty())
        Server = QStringLiteral("127.0.0.1");
    Port = server.value(1).trimmed();
    const QString port = ini.ReadString(db, QStringLiteral("port"));
    // A separate port key takes precedence over the port written in the server value.
    if (!port.isEmpty())
        Port = port;
    int digits = 0;
    while (digits < Port.size() && Port[digits].isDigit())
        ++digits;
    // Only the leading digits are judged: "3051abc" is kept whole, while "", "0", "abc" or a
    // number too large for an int becomes "3050".
    if (Port.left(digits).toInt() == 0)
        Port = QStringLiteral("3050");
    DbPath = ini.ReadString(db, QStringLiteral("path"), QStringLiteral("\\data\\") + ProgramKey + QStringLiteral(".fdb"));
    User = ini.ReadString(db, QStringLiteral("user"), QStringLiteral("SYSDBA"));
    Password = ini.ReadString(db, QStringLiteral("password"), Tzr_dm::DefaultPassword());
    BackupDir = ini.ReadString(QStringLiteral("backup"), QStringLiteral("dir"), QStringLiteral("\\backup"));
    BackupName = ini.ReadString(QStringLiteral("backup"), QStringLiteral("name"), QStringLiteral("yyyymmddhh"));
    ArchiveDir = ini.ReadString(QStringLiteral("archive"), QStringLiteral("dir"), QStringLiteral("\\archive"));
    ArchiveName = ini.ReadString(QStringLiteral("archive"), QStringLiteral("name"), QStringLiteral("yyyymmdd"));
    return true;
}

QString TProgIni::DatabasePath() const
{
    // A leading backslash marks a path inside the copy's folder; a value such as "/base/zr.fdb" is
    // used as it stands.
    return SettingsPath(Folder, DbPath, DbPath.startsWith(QLatin1Char('\\')));
}

static bool joinsFolder(const QString &v)
{
    // Two leading backslashes begin a network path, which must not be put behind the folder:
    // "\\srv\b" becomes "//srv/b".
    return v.startsWith(QLatin1Char('\\')) && !v.startsWith(QStringLiteral("\\\\"));
}

QString TProgIni::BackupPath() const
{
    return SettingsPath(Folder, BackupDir, joinsFolder(BackupDir));
}

QString TProgIni::ArchivePath() const
{
    return SettingsPath(Folder, ArchiveDir, joinsFolder(ArchiveDir));
}

bool TProgIni::IsServerHere() const
{
    // Server has a default even for a local copy, so the mode is asked first.
    return !IsLocal() && ServerOnThisComputer(Server);
}

QString TProgIni::ConnectName() const
{
    if (IsLocal())
        return DatabasePath();
    return Server + QLatin1Char('/') + Port + QLatin1Char(':') + DatabasePath();
}

QString TProgIni::VersionQuery() const
{
    // The empty string stands for "no query", so a caller has to test for it before running the
    // result.
    return IsOldConfig() ? QString() : QStringLiteral("select PRG, VER from S_OFF");
}
