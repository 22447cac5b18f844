#pragma once
// The installer's two settings files: its own setup.ini in the distribution folder
// (TSetupIni) and the settings file of an installed copy (TProgIni, vertan.ini or,
// in the older layout, config.ini). Neither writes anything.
#include <QDate>
#include <QString>

class TSetupIni {
public:
    QString Root, KeyName, Proj, Link, Desc;
    QDate Vers;
    // Reads <folder>/setup.ini, section ZR. False, with the reason, when the file is
    // missing or vers is not a dd.mm.yyyy date.
    bool Read(const QString &folder, QString *error = nullptr);
};

class TProgIni {
public:
    explicit TProgIni(const QString &programKey = QStringLiteral("vertan"));

    QString ProgramKey, Folder, IniName;
    QString Mode, Server, Port, DbPath, User, Password;
    QString BackupDir, BackupName, ArchiveDir, ArchiveName;

    // Reads <folder>/<key>.ini, else <folder>/config.ini; false when neither exists.
    bool Read(const QString &folder);
    QString IniFile() const { return Folder + QLatin1Char('/') + IniName + QStringLiteral(".ini"); }

    // DbPath with the folder in front when it begins with a backslash.
    QString DatabasePath() const;
    // BackupDir / ArchiveDir with the folder in front when they begin with one
    // backslash but not two.
    QString BackupPath() const;
    QString ArchivePath() const;
    bool IsOldConfig() const { return IniName == QLatin1String("config"); }
    // The embedded engine opens the file in this process: decided by the mode only.
    // With fbclient a server may hold the file, even one on this machine.
    bool IsLocal() const { return Mode == QLatin1String("fbembed"); }
    // A server on this computer (fbclient on 127.0.0.1 or localhost): its database
    // file is a file here.
    bool IsServerHere() const;
    // The attach name: the file (embedded) or server/port:path.
    QString ConnectName() const;
    // "select PRG, VER from S_OFF"; empty for the older layout.
    QString VersionQuery() const;
};

// A settings value as a Linux path: backslashes become slashes; with `join`, a
// value that the rules place inside the folder gets the folder in front.
QString SettingsPath(const QString &folder, const QString &value, bool join);
