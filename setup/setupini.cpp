#include "setup/setupini.h"

#include "core/inifile.h"
#include "core/zr_dm.h"

#include <QFileInfo>

bool TSetupIni::Read(const QString &folder, QString *error)
{
    const QString file = folder + QStringLiteral("/setup.ini");
    TZRIniFile ini(file);
    if (!ini.Exists()) {
        if (error)
            *error = file + QStringLiteral("  не найден");
        return false;
    }
    const QString zr = QStringLiteral("ZR");
    Root = ini.ReadString(zr, QStringLiteral("root"));
    KeyName = ini.ReadString(zr, QStringLiteral("name"));
    Proj = ini.ReadString(zr, QStringLiteral("proj"));
    Link = ini.ReadString(zr, QStringLiteral("link"));
    Desc = ini.ReadString(zr, QStringLiteral("desc"));
    const QString vers = ini.ReadString(zr, QStringLiteral("vers"));
    Vers = QDate::fromString(vers, QStringLiteral("dd.MM.yyyy"));
    if (!Vers.isValid() || KeyName.isEmpty()) {
        if (error)
            *error = QStringLiteral("'%1' is not a valid date").arg(vers);
        return false;
    }
    return true;
}

TProgIni::TProgIni(const QString &programKey) : ProgramKey(programKey), IniName(programKey) {}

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
    IniName = ProgramKey;
    if (!QFileInfo::exists(IniFile())) {
        IniName = QStringLiteral("config");
        if (!QFileInfo::exists(IniFile()))
            return false;
    }
    TZRIniFile ini(IniFile());
    const QString db = QStringLiteral("db");
    Mode = ini.ReadString(db, QStringLiteral("mode"));
    if (Mode != QLatin1String("fbclient"))
        Mode = QStringLiteral("fbembed");
    const QStringList server = ini.ReadString(db, QStringLiteral("server")).split(QLatin1Char('/'));
    Server = server.value(0).trimmed();
    if (Server.isEmpty())
        Server = QStringLiteral("127.0.0.1");
    Port = server.value(1).trimmed();
    const QString port = ini.ReadString(db, QStringLiteral("port"));
    if (!port.isEmpty())
        Port = port;
    int digits = 0;
    while (digits < Port.size() && Port[digits].isDigit())
        ++digits;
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
    return SettingsPath(Folder, DbPath, DbPath.startsWith(QLatin1Char('\\')));
}

static bool joinsFolder(const QString &v)
{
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

QString TProgIni::ConnectName() const
{
    if (IsLocal())
        return DatabasePath();
    return Server + QLatin1Char('/') + Port + QLatin1Char(':') + DatabasePath();
}

QString TProgIni::VersionQuery() const
{
    return IsOldConfig() ? QString() : QStringLiteral("select PRG, VER from S_OFF");
}
