#include "platform/db/database.h"

#include <atomic>
#include "platform/common/ownfiles.h"
#include "platform/db/fbapi.h"
#include "platform/db/query.h"
#include "platform/db/sqlscript.h"
#include <ibase.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Firebird;

// ---------------------------------------------------------------------------
Transaction::Transaction(Database &db, Kind kind) : m_db(db), m_kind(kind) {}

Transaction::~Transaction()
{
    try {
        rollback();
    } catch (...) {
    }
}

void Transaction::start()
{
    if (m_tra)
        return;
    if (m_kind == ReadWrite && m_db.m_scopeCut && this == m_db.m_write.get())
        throw Database::cutScopeError();
    if (!m_db.handle())
        throw DbError(Database::notAttachedText());
    fbapi::Status st;
    IXpbBuilder *tpb = fbapi::util()->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0);
    st.check();
    tpb->insertTag(&st, isc_tpb_read_committed);
    tpb->insertTag(&st, isc_tpb_rec_version);
    tpb->insertTag(&st, m_kind == ReadOnly ? isc_tpb_read : isc_tpb_write);
    tpb->insertTag(&st, isc_tpb_nowait);
    ITransaction *t = m_db.handle()->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st));
    tpb->dispose();
    if (st.failed()) {
        DbError e = st.error();
        m_db.noteFailure(e, m_kind == ReadOnly ? DbError::Operation::Read : DbError::Operation::Write);
        throw e;
    }
    m_tra = t;
}

void Transaction::commit()
{
    if (!m_tra)
        return;
    fbapi::Status st;
    m_tra->commit(&st);
    if (st.failed()) {
        DbError e = st.error();
        m_db.noteFailure(e, DbError::Operation::Write);
        fbapi::Status st2;
        m_tra->rollback(&st2);
        if (st2.failed())
            m_tra->release();
        m_tra = nullptr;
        throw e;
    }
    m_tra = nullptr;
}

void Transaction::rollback()
{
    if (!m_tra)
        return;
    fbapi::Status st;
    m_tra->rollback(&st);
    if (st.failed())
        m_tra->release();   // a lost connection: nothing left to undo on our side
    m_tra = nullptr;
}

ITransaction *Transaction::handle()
{
    start();
    return m_tra;
}

// ---------------------------------------------------------------------------
namespace {

// Qt converts every TIMESTAMP read into local time; with TZ unset, glibc looks at
// /etc/localtime again on each conversion (a file system call per value, the larger
// part of reading a timestamp column). Naming the same file in TZ keeps the zone and
// lets glibc reuse what it read.
void settleTimeZone()
{
    static const bool done = [] {
        if (!qEnvironmentVariableIsSet("TZ") && QFileInfo::exists(QStringLiteral("/etc/localtime")))
            qputenv("TZ", ":/etc/localtime");
        return true;
    }();
    (void)done;
}

}

Database::Database()
    : m_read(std::make_unique<Transaction>(*this, Transaction::ReadOnly)),
      m_write(std::make_unique<Transaction>(*this, Transaction::ReadWrite))
{
    settleTimeZone();
}

Database::~Database()
{
    try {
        detach();
    } catch (...) {
    }
}

namespace {

// "host/port:path" or "host:path": a server, which keeps its lock files itself.
bool onServer(const QString &name)
{
    static const QRegularExpression server(QStringLiteral("^[^/\\\\:]+(/\\d+)?:"));
    return server.match(name).hasMatch();
}

QString accountName(uid_t uid)
{
    const passwd *pw = ::getpwuid(uid);
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QString::number(uid);
}

// Where the account's own lock folder is made, and which setting of the environment
// named that place: the session's runtime folder (XDG_RUNTIME_DIR) where the session
// gave the account one of its own, else the temp folder (TMPDIR, /tmp without it).
struct LockPlace {
    QString base;       // the folder named, as named
    QString name;       // the lock folder's name in it
    QString variable;   // XDG_RUNTIME_DIR or TMPDIR
    bool given = false; // the variable is set
};

LockPlace lockPlace()
{
    const uid_t me = ::geteuid();
    const QByteArray run = qgetenv("XDG_RUNTIME_DIR");
    struct stat st {};
    if (run.startsWith('/') && ::lstat(run.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == me
        && (st.st_mode & 077) == 0)
        return {QDir::cleanPath(QFile::decodeName(run)), QStringLiteral("firebird"), QStringLiteral("XDG_RUNTIME_DIR"),
                true};
    const QByteArray temp = qgetenv("TMPDIR");
    return {temp.isEmpty() ? QStringLiteral("/tmp") : QDir::cleanPath(QFile::decodeName(temp)),
            QStringLiteral("firebird-") + QString::number(me), QStringLiteral("TMPDIR"), !temp.isEmpty()};
}

} // namespace

QString Database::ownLockFolderProblem(QString *folder)
{
    const uid_t me = ::geteuid();
    const LockPlace place = lockPlace();
    // The folders on its way, resolved: the path the engine is given is the one checked.
    const QString parent = QFileInfo(place.base).canonicalFilePath();
    *folder = (parent.isEmpty() ? place.base : parent) + QLatin1Char('/') + place.name;
    const QString removeIt = QStringLiteral("\nУдалите его (при необходимости от имени администратора) "
                                            "и запустите программу снова.");
    // The way on names the setting that chose the place: that is what the user changes.
    const QString elsewhere
        = place.variable == QLatin1String("XDG_RUNTIME_DIR")
            ? QStringLiteral("\nКаталог указан в переменной окружения XDG_RUNTIME_DIR (XDG_RUNTIME_DIR=%1): укажите в "
                             "ней каталог, который принадлежит только этой учетной записи и лежит в каталогах "
                             "администратора, или уберите ее (unset XDG_RUNTIME_DIR), чтобы программа взяла "
                             "временный каталог (TMPDIR), и запустите программу снова.")
                  .arg(place.base)
            : QStringLiteral("\nУкажите в переменной окружения TMPDIR каталог, в который может "
                             "записывать только эта учетная запись, и запустите программу снова.");
    const QString head = QStringLiteral("Каталог файлов блокировки Firebird %1 не подходит программе: ").arg(*folder);
    if (!place.base.startsWith(QLatin1Char('/')))
        return head + QStringLiteral("путь «%1» в переменной окружения %2 указан не от корня.")
                          .arg(place.base, place.variable) + elsewhere;
    if (parent.isEmpty() || !QFileInfo(parent).isDir())
        return head + (place.given ? QStringLiteral("каталога %1, указанного в переменной окружения %2, нет.")
                                         .arg(place.base, place.variable)
                                   : QStringLiteral("нет каталога %1.").arg(place.base))
             + elsewhere;
    const QString way = ownfiles::WayRefusal(parent);
    if (!way.isEmpty())
        return head + way + QLatin1Char('.') + elsewhere;
    const QByteArray path = QFile::encodeName(*folder);
    // Made with no rights for others; one already there is checked as it stands (a
    // link is never followed).
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return head + QStringLiteral("он не создается (%1).").arg(ownfiles::WriteErrorText(errno)) + elsewhere;
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0)
        return head + QStringLiteral("он недоступен.") + elsewhere;
    if (S_ISLNK(st.st_mode))
        return head + QStringLiteral("на его месте стоит ссылка.") + removeIt;
    if (!S_ISDIR(st.st_mode))
        return head + QStringLiteral("на его месте стоит файл.") + removeIt;
    if (st.st_uid != me)
        return head + QStringLiteral("его создала другая учетная запись (%1).").arg(accountName(st.st_uid)) + removeIt;
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        return head + QStringLiteral("в него могут записывать другие учетные записи.") + removeIt;
    // Only this account could ever write into it: rights to read it (an earlier
    // version's folder) are taken back.
    if ((st.st_mode & 07777) != 0700 && ::fchmodat(AT_FDCWD, path.constData(), 0700, AT_SYMLINK_NOFOLLOW) != 0)
        return head + QStringLiteral("права на него не изменяются (%1).").arg(ownfiles::WriteErrorText(errno))
             + removeIt;
    return {};
}

void Database::prepareEmbedded()
{
    if (!qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        return;
    QString folder;
    const QString problem = ownLockFolderProblem(&folder);
    if (!problem.isEmpty())
        throw DbError(problem);
    qputenv("FIREBIRD_LOCK", QFile::encodeName(folder));
}

namespace {
std::atomic<void (*)()> g_afterConnectHook{nullptr};
}

void Database::setAfterConnectHook(void (*hook)())
{
    g_afterConnectHook = hook;
}

void Database::connect(const QString &name, const QString &user, const QString &password, bool create,
                       int readOnlyMode)
{
    if (m_att)
        detach();
    if (!onServer(name))
        prepareEmbedded();
    fbapi::Status st;
    IXpbBuilder *dpb = fbapi::util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    st.check();
    if (!user.isEmpty())
        dpb->insertString(&st, isc_dpb_user_name, user.toUtf8().constData());
    if (!password.isEmpty())
        dpb->insertString(&st, isc_dpb_password, password.toUtf8().constData());
    dpb->insertString(&st, isc_dpb_lc_ctype, "UTF8");
    dpb->insertInt(&st, isc_dpb_sql_dialect, 3);
    if (create) {
        dpb->insertString(&st, isc_dpb_set_db_charset, "WIN1251");
        dpb->insertInt(&st, isc_dpb_page_size, 8192);
    }
    if (readOnlyMode >= 0)
        dpb->insertInt(&st, isc_dpb_set_db_readonly, readOnlyMode);
    st.check();
    const QByteArray fname = name.toUtf8();
    IAttachment *att = create
        ? fbapi::provider()->createDatabase(&st, fname.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st))
        : fbapi::provider()->attachDatabase(&st, fname.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
    dpb->dispose();
    if (void (*hook)() = g_afterConnectHook.load())
        hook();
    if (st.failed()) {
        DbError e = st.error();
        e.mark(create ? DbError::Operation::Create : DbError::Operation::Open, name);
        throw e;
    }
    m_att = att;
    m_name = name;
    m_lost = false;
    ++m_session;
}

DbError Database::cutScopeError()
{
    return DbError(QStringLiteral("The session ended inside the command: none of its work was written"),
                   {FbCode::LostDbConnection});
}

bool Database::reconnectAfterLoss()
{
    // Never under an open scope (its transaction went with the session) nor from
    // inside the handler's own calls.
    if (!m_lost || !m_reconnect || m_reconnecting || m_scopeDepth > 0)
        return false;
    m_reconnecting = true;
    bool back = false;
    try {
        back = m_reconnect();
    } catch (...) {
        back = false;
    }
    m_reconnecting = false;
    return back && m_att && !m_lost;
}

bool Database::ping()
{
    if (!m_att || m_lost)
        return !m_lost;
    fbapi::Status st;
    m_att->ping(&st);
    if (!st.failed())
        return true;
    DbError e = st.error();
    noteFailure(e, DbError::Operation::Read);
    return !m_lost;
}

namespace {

// The items of a database info reply: item, two bytes of length, the value.
struct InfoItem {
    unsigned char item;
    QByteArray value;
};

QList<InfoItem> parseInfo(const unsigned char *buf, size_t size, bool *truncated)
{
    QList<InfoItem> items;
    size_t i = 0;
    *truncated = false;
    while (i < size && buf[i] != isc_info_end) {
        if (buf[i] == isc_info_truncated) {
            *truncated = true;
            break;
        }
        const unsigned char item = buf[i++];
        if (i + 2 > size)
            break;
        const size_t len = size_t(buf[i]) | (size_t(buf[i + 1]) << 8);
        i += 2;
        if (i + len > size)
            break;
        items.append({item, QByteArray(reinterpret_cast<const char *>(buf + i), qsizetype(len))});
        i += len;
    }
    return items;
}

qint64 infoNumber(const QByteArray &value)
{
    return isc_portable_integer(reinterpret_cast<const ISC_UCHAR *>(value.constData()), short(value.size()));
}

}

QList<QPair<int, QByteArray>> Database::info(const QByteArray &items)
{
    QList<QPair<int, QByteArray>> result;
    retryAfterLoss([&] { result = askInfo(items); });
    return result;
}

QList<QPair<int, QByteArray>> Database::askInfo(const QByteArray &items)
{
    ensureSession();
    if (!m_att)
        throw DbError(notAttachedText());
    // A reply longer than the buffer ends in isc_info_truncated: asked again with more room.
    for (unsigned room = 4096;; room *= 4) {
        QByteArray reply(qsizetype(room), '\0');
        auto *buf = reinterpret_cast<unsigned char *>(reply.data());
        fbapi::Status st;
        m_att->getInfo(&st, unsigned(items.size()), reinterpret_cast<const unsigned char *>(items.constData()),
                       room, buf);
        if (st.failed()) {
            DbError e = st.error();
            noteFailure(e, DbError::Operation::Read);
            throw e;
        }
        bool truncated = false;
        const QList<InfoItem> parsed = parseInfo(buf, room, &truncated);
        if (truncated && room < (1u << 24))
            continue;
        QList<QPair<int, QByteArray>> result;
        for (const InfoItem &it : parsed)
            result.append({int(it.item), it.value});
        return result;
    }
}

bool Database::readOnlyMode()
{
    const char ask[] = {char(isc_info_db_read_only), char(isc_info_end)};
    for (const auto &[item, value] : info(QByteArray(ask, sizeof ask)))
        if (item == isc_info_db_read_only)
            return infoNumber(value) != 0;
    throw DbError(QStringLiteral("The engine did not say whether the database is read-only"));
}

QStringList Database::attachedUsers(bool *wholeDatabase)
{
    const char ask[] = {char(isc_info_user_names), char(isc_info_db_class), char(isc_info_end)};
    QStringList users;
    bool shared = false;
    for (const auto &[item, value] : info(QByteArray(ask, sizeof ask))) {
        if (item == isc_info_user_names && !value.isEmpty()) {
            const int len = qMin(int(uchar(value[0])), int(value.size()) - 1);
            users << QString::fromUtf8(value.mid(1, len));
        } else if (item == isc_info_db_class) {
            shared = infoNumber(value) == isc_info_db_class_server_access;
        }
    }
    if (wholeDatabase)
        *wholeDatabase = shared;
    return users;
}

void Database::ensureSession()
{
    if (!m_lost || m_reconnecting || m_scopeDepth > 0)
        return;
    // Not back: the call goes on and fails as any call over a lost session does.
    reconnectAfterLoss();
}

void Database::retryAfterLoss(const std::function<void()> &fn)
{
    if (m_retryDepth > 0 || m_scopeDepth > 0 || m_reconnecting) {
        fn();
        return;
    }
    ++m_retryDepth;
    try {
        fn();
    } catch (const DbError &e) {
        --m_retryDepth;
        if (!e.isConnectionLost())
            throw;
        if (!m_lost) {
            // Met where nobody noted it yet (a statement inside a command).
            DbError noted = e;
            noteFailure(noted, DbError::Operation::Unknown);
        }
        if (!m_lost || !reconnectAfterLoss())
            throw;
        ++m_retryDepth;
        try {
            fn();
        } catch (...) {
            --m_retryDepth;
            throw;
        }
    } catch (...) {
        --m_retryDepth;
        throw;
    }
    --m_retryDepth;
}

void Database::noteFailure(DbError &e, DbError::Operation op)
{
    e.mark(op, m_name);
    if (!m_att || m_lost || !e.isConnectionLost())
        return;
    m_lost = true;
    if (m_lostHandler)
        m_lostHandler();
}

void Database::attach(const QString &name, const QString &user, const QString &password)
{
    connect(name, user, password, false);
}

void Database::create(const QString &name, const QString &user, const QString &password)
{
    connect(name, user, password, true);
}

void Database::setReadOnly(const QString &name, bool readOnly, const QString &user, const QString &password)
{
    Database db;
    db.connect(name, user, password, false, readOnly ? 1 : 0);
    db.detach();
}

void Database::detach()
{
    if (!m_att)
        return;
    m_read->rollback();
    m_write->rollback();
    fbapi::Status st;
    m_att->detach(&st);
    if (st.failed())
        m_att->release();
    m_att = nullptr;
    // A scope still open keeps its depth: its later calls refuse and its commit rolls
    // back, rather than a new session writing the scope's later half alone.
    if (m_scopeDepth > 0) {
        m_scopeFailed = true;
        m_scopeCut = true;
    }
}

void Database::drop()
{
    if (!m_att)
        return;
    m_read->rollback();
    m_write->rollback();
    fbapi::Status st;
    m_att->dropDatabase(&st);
    if (st.failed()) {
        DbError e = st.error();
        detach();
        throw e;
    }
    m_att = nullptr;
}

void Database::inWrite(const std::function<void(Transaction &)> &fn)
{
    if (m_scopeDepth > 0) {
        fn(*m_write);
        return;
    }
    ensureSession();
    // The command alone in its transaction: a loss met before its commit undid it, so
    // it runs again once the session is back. A failed commit is not run again.
    retryAfterLoss([&] {
        m_write->start();
        try {
            fn(*m_write);
        } catch (...) {
            m_write->rollback();
            throw;
        }
    });
    m_write->commit();
}

void Database::execute(const QString &sql, const QVariantMap &params)
{
    Query q(*this, sql);
    q.setParams(params);
    q.execute();
}

QVariant Database::selectValue(const QString &sql, const QVariantMap &params)
{
    QVariant result;
    retryAfterLoss([&] {
        Query q(*this, sql);
        q.setParams(params);
        q.open();
        result = q.next() ? q.value(0) : QVariant();
    });
    return result;
}

qint64 Database::nextId()
{
    // Generators live outside transactions: the read transaction may read them.
    const QVariant v = selectValue(QStringLiteral("select gen_id(nmr_id, 1) from rdb$database"));
    if (auto d = Decimal::fromVariant(v))
        return d->toInt64Rounded();
    return v.toLongLong();
}

void Database::executeScript(const QString &script,
                             const std::function<void(Transaction &)> &finish)
{
    const QList<ScriptStatement> stmts = splitSqlScript(script);
    Transaction tra(*this, Transaction::ReadWrite);
    int n = 0;
    for (const ScriptStatement &s : stmts) {
        ++n;
        if (s.kind == ScriptStatement::Commit) {
            tra.commit();
            continue;
        }
        if (s.kind == ScriptStatement::Setting)
            continue;
        try {
            Query q(*this, QString());
            q.prepareRaw(s.text);
            q.execute(&tra);
            if (s.kind == ScriptStatement::Ddl)
                tra.commit();
        } catch (const DbError &e) {
            tra.rollback();
            const QString first = s.text.section(QLatin1Char('\n'), 0, 0).trimmed();
            DbError failed = e.withText(QStringLiteral("Script statement %1 (line %2: %3) failed: %4")
                                            .arg(n).arg(s.line).arg(first, e.text()));
            failed.setScriptPlace({n, s.line, first, e.text()});
            throw failed;
        }
    }
    if (finish) {
        try {
            finish(tra);
        } catch (...) {
            tra.rollback();
            throw;
        }
    }
    tra.commit();
}

void Database::executeScriptFile(const QString &path,
                                 const std::function<void(Transaction &)> &finish)
{
    QFile f(path);
    errno = 0;
    if (!f.open(QIODevice::ReadOnly)) {
        // The system's reason travels as its error number: the core says it in the user's words.
        DbError e(QStringLiteral("Cannot read %1: %2").arg(path, f.errorString()));
        e.setOsError(errno);
        e.mark(DbError::Operation::ReadScript, path);
        throw e;
    }
    const QByteArray raw = f.readAll();
    // Scripts are UTF-8; a Windows-1251 script (as older tools write them) is read as such.
    auto dec = QStringDecoder(QStringDecoder::Utf8);
    QString text = dec.decode(raw);
    if (dec.hasError()) {
        QStringDecoder cp("windows-1251");
        text = cp.decode(raw);
    }
    try {
        executeScript(text, finish);
    } catch (const DbError &e) {
        throw e.withText(QFileInfo(path).fileName() + QStringLiteral(": ") + e.text());
    }
}

void Database::createFromScripts(const QString &path, const QString &scriptsDir,
                                 const QString &user, const QString &password)
{
    QDir dir(scriptsDir);
    if (!dir.exists())
        throw DbError(QStringLiteral("No script folder %1").arg(scriptsDir));
    const QStringList files = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    Database db;
    db.create(path, user, password);
    try {
        for (const QString &f : files)
            db.executeScriptFile(dir.filePath(f));
    } catch (...) {
        // A half-made database would pass for a ready one next time: remove it.
        try {
            db.drop();
        } catch (...) {
            db.detach();
            QFile::remove(path);
        }
        throw;
    }
    db.detach();
}

// ---------------------------------------------------------------------------
WriteScope::WriteScope(Database &db) : m_db(db)
{
    if (m_db.m_scopeDepth == 0) {
        m_db.m_scopeFailed = false;
        m_db.m_scopeCut = false;
        // The scope's transaction begins the command: a loss met here wrote nothing,
        // and the command goes on in the session taken up again.
        m_db.ensureSession();
        m_db.retryAfterLoss([&] { m_db.writeTransaction().start(); });
    }
    ++m_db.m_scopeDepth;
}

WriteScope::~WriteScope()
{
    if (m_done)
        return;
    m_db.m_scopeFailed = true;
    if (--m_db.m_scopeDepth == 0) {
        m_db.writeTransaction().rollback();
        m_db.m_scopeFailed = false;
        m_db.m_scopeCut = false;
    }
}

void WriteScope::commit()
{
    if (m_done)
        return;
    m_done = true;
    if (--m_db.m_scopeDepth > 0)
        return;
    if (m_db.m_scopeFailed) {
        m_db.writeTransaction().rollback();
        m_db.m_scopeFailed = false;
        if (m_db.m_scopeCut) {
            m_db.m_scopeCut = false;
            throw Database::cutScopeError();
        }
        throw DbError(QStringLiteral("An inner part of the command failed; nothing was written"));
    }
    m_db.writeTransaction().commit();
}

// ---------------------------------------------------------------------------
SavepointScope::SavepointScope(Database &db) : m_db(db)
{
    if (!m_db.inWriteScope())
        throw std::logic_error("SavepointScope outside a WriteScope");
    static quint64 counter = 0;
    m_name = QStringLiteral("SP_%1").arg(++counter);
    m_db.execute(QStringLiteral("SAVEPOINT ") + m_name);
}

SavepointScope::~SavepointScope()
{
    if (m_done)
        return;
    try {
        m_db.execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_name);
    } catch (...) {
        // The transaction itself is gone: the enclosing scope rolls back anyway.
        m_db.m_scopeFailed = true;
    }
}

void SavepointScope::release()
{
    if (m_done)
        return;
    m_db.execute(QStringLiteral("RELEASE SAVEPOINT ") + m_name);
    m_done = true;
}
