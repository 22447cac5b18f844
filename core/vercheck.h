#pragma once
// The background version check, once per run after the first successful connection:
// stamps the installation time into the organisation row when it is empty and, when
// the row's check mode is "w" and the last check is more than six days old, asks the maker's version service for the date of the latest version
// and stores it with today's date. It works on a database connection and an HTTP
// client of its own; a missing or failing service changes nothing and says nothing.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QThread>

class TVerCheckThread : public QThread {
    Q_OBJECT
public:
    struct Settings {
        QString DatabaseName, User, Password;
        QString ProgramKey;
        QString Host;                  // "http://host:port" of the version service
        int TimeoutMs = 10000;
        qint64 MaxReplyBytes = 4096;
    };
    explicit TVerCheckThread(const Settings &settings, QObject *parent = nullptr);

    // True when a check is due on `today`: mode "w" and a last check more than six
    // days old. No last check (an empty DAUT) asks nothing.
    static bool CheckDue(const QString &mode, const QDate &lastCheck, const QDate &today);
    // The request's path and query for VER and DINS.
    static QString RequestPath(const QString &programKey, const QDate &ver, const QDateTime &dins);
    // The latest version's date from a reply when its first line is `programKey`
    // (any case) and its second a valid dd.mm.yyyy date; invalid otherwise.
    static QDate ParseReply(const QByteArray &reply, const QString &programKey);

    // Starts the check for the program's connection (settings from zr_dm); the thread
    // frees itself when done. Called once, after the first successful connection.
    static TVerCheckThread *StartForProgram(QObject *parent);

protected:
    void run() override;

private:
    QByteArray httpGet(const QString &url, bool *ok);
    Settings m_settings;
};
