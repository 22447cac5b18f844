/*
 * Runs one version check on a worker thread, with a database connection and an HTTP client of its
 * own. The starter copies the settings it needs out of zr_dm, so the worker reads its own copy.
 * The worker reads the S_OFF row, fills an empty DINS, and then decides whether to ask the
 * service. The path runs from the due test through the request and the reply's parsing to the
 * update, and a negative result at any step ends the run with DAUT and UVER as they were.
 */
#include "core/vercheck.h"

#include "core/zr_dm.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

#include <QEventLoop>
#include <QRegularExpression>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

TVerCheckThread::TVerCheckThread(const Settings &settings, QObject *parent)
    : QThread(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("VerCheckThread"));
}

bool TVerCheckThread::CheckDue(const QString &mode, const QDate &lastCheck, const QDate &today)
{
    // An empty last check while the mode is "w" ends the check: nothing is asked.
    if (mode != QLatin1String("w") || !lastCheck.isValid())
        return false;
    // Strictly later than the sixth day: a last check on 1 March is due from 8 March, not on the
    // 7th.
    return today > lastCheck.addDays(6);
}

QString TVerCheckThread::RequestPath(const QString &programKey, const QDate &ver, const QDateTime &dins)
{
    return QStringLiteral("/ver/") + programKey + QStringLiteral(".ver?v=")
        + ver.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("&d=")
        + dins.toString(QStringLiteral("yyyyMMddhhmmsszzz"));
}

QDate TVerCheckThread::ParseReply(const QByteArray &reply, const QString &programKey)
{
    QString text = QString::fromUtf8(reply);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    // The key line is compared trimmed and in lower case, but programKey itself is not trimmed
    // here; run() trims PRG beforehand.
    if (lines.size() < 2 || lines[0].trimmed().toLower() != programKey.toLower())
        return QDate();
    const QString date = lines[1].trimmed();
    // Day, month, four-digit year separated by points; 31.02.2019 is no date.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})$"));
    const QRegularExpressionMatch m = pattern.match(date);
    if (!m.hasMatch())
        return QDate();
    // The captures are day, month, year and QDate takes them reversed; an impossible day gives an
    // invalid date, which the caller tests for.
    return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
}

QByteArray TVerCheckThread::httpGet(const QString &url, bool *ok)
{
    *ok = false;
    // Created here rather than as a member: the thread object belongs to the thread that made it,
    // while the manager must live in the one that runs the request.
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(url)};
    request.setTransferTimeout(m_settings.TimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = manager.get(request);
    QByteArray body;
    bool tooLong = false;
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        if (!reply->isOpen())
            return;
        body += reply->readAll();
        // Exactly MaxReplyBytes is still accepted. Aborting finishes the reply, which also ends
        // the loop below.
        if (body.size() > m_settings.MaxReplyBytes) {
            tooLong = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The program may end meanwhile: stop when asked to.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (isInterruptionRequested())
            reply->abort();
    });
    poll.start(50);
    // A quit sent before exec() would be lost, so the loop is entered only while the reply is
    // still running.
    if (!reply->isFinished())
        loop.exec();
    // Picks up bytes left after the last readyRead; an aborted reply is closed and is not read.
    // The size is therefore tested once more below.
    if (reply->isOpen())
        body += reply->readAll();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    *ok = !tooLong && reply->error() == QNetworkReply::NoError && status == 200
        && body.size() <= m_settings.MaxReplyBytes;
    delete reply;
    return body;
}

void TVerCheckThread::run()
{
    try {
        Database db;
        db.attach(m_settings.DatabaseName, m_settings.User, m_settings.Password);
        Query read(db, QStringLiteral("select VER, DINS, UAUT, DAUT, UVER, PRG from S_OFF"));
        read.open();
        if (!read.next())
            return;
        const QDate ver = read.value(0).toDate();
        QDateTime dins = read.value(1).toDateTime();
        const bool noStamp = read.isNull(1);
        const QString mode = read.value(2).toString();
        const QDate lastCheck = read.isNull(3) ? QDate() : read.value(3).toDate();
        const QString prg = read.value(5).toString().trimmed();
        read.close();
        // Done before the due test, so the stamp is written even when no check follows, and the
        // request carries the same value.
        if (noStamp) {
            dins = QDateTime::currentDateTime();
            Query stamp(db, QStringLiteral("update S_OFF set DINS = :DINS"));
            stamp.setParam(QStringLiteral("DINS"), dins);
            stamp.execute();
        }
        const QDate today = QDate::currentDate();
        if (isInterruptionRequested() || !CheckDue(mode, lastCheck, today) || m_settings.Host.isEmpty())
            return;
        bool ok = false;
        const QByteArray reply = httpGet(m_settings.Host + RequestPath(m_settings.ProgramKey, ver, dins), &ok);
        if (!ok)
            return;
        // PRG, when filled, replaces the program key as the expected first line; the request path
        // still uses ProgramKey.
        const QDate latest = ParseReply(reply, prg.isEmpty() ? m_settings.ProgramKey : prg);
        if (!latest.isValid())
            return;
        // Reached only with a valid date: after a failed request DAUT stays old, so the next run
        // asks again.
        Query store(db, QStringLiteral("update S_OFF set DAUT = :DAUT, UVER = :UVER"));
        store.setParam(QStringLiteral("DAUT"), today);
        store.setParam(QStringLiteral("UVER"), latest);
        store.execute();
    } catch (const std::exception &) {
        // No network, no service, no database: the check simply ends.
    }
}

TVerCheckThread *TVerCheckThread::StartForProgram(QObject *parent)
{
    if (!zr_dm)
        return nullptr;
    Settings s;
    s.DatabaseName = zr_dm->DatabaseName();
    s.User = zr_dm->DbUser;
    s.Password = zr_dm->DbPassword;
    s.ProgramKey = zr_dm->ProgramKey;
    s.Host = zr_dm->UpdateHost;
    auto *thread = new TVerCheckThread(s, parent);
    // The object is deleted through its owner thread's event loop after run() ends, so the
    // returned pointer must not be used past that point.
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start(QThread::LowestPriority);
    return thread;
}
