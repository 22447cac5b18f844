#pragma once
// A Firebird session through the client library's object API: the same code opens a
// local file in-process (the embedded engine) or "host/port:path" on a server.
// Connection character set UTF8; databases are created with DEFAULT CHARACTER SET
// WIN1251, so the server transliterates and refuses what WIN1251 cannot hold.
//
// Two transactions per session, as the program uses them: the read transaction
// (read committed, read only, started on demand and kept open; every select) and the
// write transaction (read committed, no wait), which each posted change or command
// starts and commits at once. A WriteScope holds the write transaction open over a
// multi-row command: everything inside commits together or rolls back.
#include "platform/db/dberror.h"
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

namespace Firebird { class IAttachment; class ITransaction; }
class Database;

class Transaction {
public:
    enum Kind { ReadOnly, ReadWrite };
    Transaction(Database &db, Kind kind);
    ~Transaction();                  // an active transaction is rolled back
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void start();                    // no-op when already active
    void commit();                   // no-op when not active
    void rollback();                 // no-op when not active
    bool isActive() const { return m_tra != nullptr; }
    Kind kind() const { return m_kind; }
    Database &database() const { return m_db; }
    Firebird::ITransaction *handle();   // starts on demand

private:
    Database &m_db;
    Kind m_kind;
    Firebird::ITransaction *m_tra = nullptr;
    friend class Database;
};

class Database {
public:
    Database();
    ~Database();                     // detaches
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // name: a local path (embedded) or "host/port:path" / "host:path" (server).
    // Empty user/password are not sent (the embedded engine needs none).
    void attach(const QString &name, const QString &user = {}, const QString &password = {});
    // Creates the database (DEFAULT CHARACTER SET WIN1251, dialect 3) and stays attached.
    void create(const QString &name, const QString &user = {}, const QString &password = {});
    // Sets the file's read-only mode (the engine refuses every write to it while set)
    // or clears it: an attachment of its own, which needs the file to itself.
    static void setReadOnly(const QString &name, bool readOnly, const QString &user = {},
                            const QString &password = {});
    // Ends both transactions (outside a WriteScope the write transaction holds nothing
    // uncommitted; an open scope's work is rolled back) and detaches.
    void detach();
    // Removes the attached database file (attachment ends). For failed creations.
    void drop();
    bool isAttached() const { return m_att != nullptr; }
    // The refusal of a call while no session is attached (a lost one that could not be
    // taken up again, among others).
    static QString notAttachedText() { return QStringLiteral("Database is not attached"); }
    QString databaseName() const { return m_name; }

    // Whether a call on the attachment found the session gone (DbError::isConnectionLost):
    // the server stopped, or the attachment was ended on the server's side. The dead
    // attachment is kept, so that every later call fails the same way, until the next
    // attach. The handler, when set, runs once at the first such failure of a session,
    // on the thread of that call, before the error goes on to the caller.
    bool connectionLost() const { return m_lost; }
    void setConnectionLostHandler(std::function<void()> handler) { m_lostHandler = std::move(handler); }
    // Taking a lost session up again, as its owner does it (attach under the same name,
    // its checks, the lists the loss left unread): true when the session is back. With
    // it set, every call after a loss takes the session up again before it runs,
    // whichever code made it; a read, and a single command outside a WriteScope, that
    // met a loss not noticed before are run again once the session is back. Inside a
    // WriteScope nothing is taken up again: the scope's work is rolled back.
    void setReconnectHandler(std::function<bool()> handler) { m_reconnect = std::move(handler); }
    // Before a call: a known loss taken up again through the reconnect handler (outside
    // a WriteScope); when it is not back the call goes on to fail as the loss makes it.
    void ensureSession();
    // Asks the server whether the session is still there (one round trip): false, and
    // the loss noted (the handler runs), when it is gone. True without a session to
    // ask about or with a loss noted already.
    bool ping();
    // Runs fn; when it meets a lost session outside a WriteScope and the session is
    // taken up again, runs it once more. fn must be safe to run again (it wrote nothing
    // that stays: a read, or one command in a transaction the loss undid).
    void retryAfterLoss(const std::function<void()> &fn);
    // What the engine says of the attached database through the attachment's info
    // items, never through the monitoring tables: those carry the file's name in 255
    // bytes and refuse every read of a database whose path is longer.
    // Whether the file is in read-only mode (the backup's mark).
    bool readOnlyMode();
    // The user names of the attachments the engine lists, one per attachment, this one
    // included. A user who is neither the administrator nor the database's owner is
    // shown its own attachment alone; an engine without a shared cache (Classic) lists
    // the attachments of its own process alone: `wholeDatabase`, when given, tells
    // whether the engine shares its cache, so that the list can be the whole database's.
    QStringList attachedUsers(bool *wholeDatabase = nullptr);
    // Counts the attachments of this object: a statement prepared under an earlier one
    // is prepared again.
    quint64 session() const { return m_session; }
    // Marks a server error of a call on this attachment with the operation and the
    // database's name, and notes a lost session.
    void noteFailure(DbError &e, DbError::Operation op);

    Transaction &readTransaction() { return *m_read; }
    Transaction &writeTransaction() { return *m_write; }

    // Runs fn in the write transaction: inside a WriteScope it joins the scope's
    // transaction; otherwise it starts one and commits at once, rolling back and
    // rethrowing when fn throws.
    void inWrite(const std::function<void(Transaction &)> &fn);
    bool inWriteScope() const { return m_scopeDepth > 0; }

    // A SQL script: statements split by the terminator (";" until SET TERM changes
    // it), string literals, quoted names and comments respected. DDL commits at once,
    // DML of the script commits at the end; isql settings (SET SQL DIALECT, SET NAMES,
    // SET AUTODDL, SET TERM) and COMMIT are handled here. A failing statement raises
    // DbError whose text names the statement's number and first line; the work of
    // the statement that failed and of the DML before it is rolled back. `finish`, when
    // given, runs in the script's transaction after its last statement, so what it
    // writes commits together with the script's DML (an installer's version row).
    void executeScript(const QString &script,
                       const std::function<void(Transaction &)> &finish = {});
    void executeScriptFile(const QString &path,
                           const std::function<void(Transaction &)> &finish = {});
    // Creates a database at path and runs every *.sql of dir in name order; on failure
    // the half-made file is removed and the error rethrown.
    static void createFromScripts(const QString &path, const QString &scriptsDir,
                                  const QString &user = {}, const QString &password = {});

    // Conveniences over Query (named parameters ":NAME" from params).
    // Executes a statement in the write transaction (inWrite semantics).
    void execute(const QString &sql, const QVariantMap &params = {});
    // First column of the first row of a select in the read transaction (or in the
    // write transaction inside a WriteScope, so the scope sees its own rows); invalid
    // QVariant when there is no row.
    QVariant selectValue(const QString &sql, const QVariantMap &params = {});
    // The next value of the generator NMR_ID: the key of every new row.
    qint64 nextId();

    Firebird::IAttachment *handle() const { return m_att; }

    // Embedded engine needs a writable lock folder. When FIREBIRD_LOCK is unset, every
    // account gets one of its own (ownLockFolderProblem), never the shared /tmp/firebird:
    // the engine writes its lock and trace files there under fixed names, so a folder
    // another account made or may write into lets it choose files the program writes
    // (links under those names), and the lock files root would leave in /tmp/firebird
    // (owner root, mode 0660) lock a local server, which runs as user firebird, out of
    // its own security database. A local server keeps its own folder; a database on a
    // server needs none here. Called before attaching; DbError with the refusal's words
    // when the account's folder is not its own.
    static void prepareEmbedded();
    // The account's own lock folder in `folder` (in its runtime folder XDG_RUNTIME_DIR
    // where that is its own, else "firebird-<uid>" in the temp folder), made with no
    // rights for others when missing. Empty when it is fit: a folder of this account,
    // not a link, that no other account may write into, on a way no other account may
    // change. Else the refusal in the user's words, naming the folder and the way on.
    static QString ownLockFolderProblem(QString *folder);
    // Called after every attach or create, failed or not, on the calling thread: the
    // client library installs process-wide signal handlers of its own at its first
    // use, and the program puts its own back here.
    static void setAfterConnectHook(void (*hook)());

private:
    void connect(const QString &name, const QString &user, const QString &password, bool create,
                 int readOnlyMode = -1);
    Firebird::IAttachment *m_att = nullptr;
    QString m_name;
    std::unique_ptr<Transaction> m_read;
    std::unique_ptr<Transaction> m_write;
    int m_scopeDepth = 0;
    bool m_scopeFailed = false;
    bool m_lost = false;
    std::function<void()> m_lostHandler;
    std::function<bool()> m_reconnect;
    bool m_reconnecting = false;
    int m_retryDepth = 0;
    quint64 m_session = 0;
    // The session ended under an open WriteScope: nothing more is written in it, its
    // commit rolls back (the new session must not take the scope's later half alone).
    bool m_scopeCut = false;
    bool reconnectAfterLoss();
    // The reply to database info items: each item with its value.
    QList<QPair<int, QByteArray>> info(const QByteArray &items);   // taken up again after a loss
    QList<QPair<int, QByteArray>> askInfo(const QByteArray &items);
    // The refusal of a scope whose session ended under it (a lost session's code).
    static DbError cutScopeError();
    friend class Transaction;
    friend class WriteScope;
    friend class SavepointScope;
};

// Runs a multi-row command in one write transaction:
//     WriteScope w(db); ...posts, Query::execute, db.execute...; w.commit();
// Leaving the scope without commit() (an exception) rolls everything back. Scopes nest:
// only the outermost one commits; a failed inner scope makes the outer commit roll
// back and raise DbError.
class WriteScope {
public:
    explicit WriteScope(Database &db);
    ~WriteScope();
    WriteScope(const WriteScope &) = delete;
    WriteScope &operator=(const WriteScope &) = delete;
    void commit();
    Transaction &transaction() { return m_db.writeTransaction(); }

private:
    Database &m_db;
    bool m_done = false;
};

// A part of a WriteScope that can fail alone: a savepoint in the scope's transaction.
// Leaving it without release() (an exception) rolls back to the savepoint and only
// that part is lost; the scope goes on and may still commit.
//     WriteScope w(db);
//     for (...) { try { SavepointScope s(db); ...; s.release(); } catch (const DbError &) { ... } }
//     w.commit();
class SavepointScope {
public:
    explicit SavepointScope(Database &db);   // std::logic_error outside a WriteScope
    ~SavepointScope();
    SavepointScope(const SavepointScope &) = delete;
    SavepointScope &operator=(const SavepointScope &) = delete;
    void release();

private:
    Database &m_db;
    QString m_name;
    bool m_done = false;
};
