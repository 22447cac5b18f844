#pragma once
// Shared helpers of the test executables (library vertan_testkit).
//
//     QString path = testkit::freshDatabase("core");   // new vertan.fdb from db/schema
//     Database &db = testkit::database("core");         // attached to it (created once)
//
// Databases live in one temporary folder per test process, removed at exit. The
// embedded engine is used (no server, no password).
#include "platform/db/database.h"
#include <QByteArray>
#include <QString>
#include <vector>

namespace testkit {

// Creates a new embedded database named <name>.fdb in the process's temporary folder
// from the project's schema scripts (db/schema, every *.sql in name order, through
// the same code vertan-mkdb uses) and returns its path. An existing file of that name
// is replaced. Under ctest the scripts run once (test_db_template makes
// templateDatabase() with vertan-mkdb) and each database is a copy of that file; a
// test run alone falls back to the scripts when the template is missing or older
// than the scripts or the test executable.
QString freshDatabase(const QString &name = QStringLiteral("vertan"));

// Creates an empty database (no schema) named <name>.fdb; tests that bring their
// own tables as SQL text use it.
QString emptyDatabase(const QString &name);

// A Database attached to <name>.fdb, created with freshDatabase(name) on first use and
// kept attached until the process ends.
Database &database(const QString &name = QStringLiteral("vertan"));

// build/tests/template.fdb (the path is fixed at configure time).
QString templateDatabase();

// The process's temporary folder (created on first use).
QString tempDir();

// Project source folder (the checkout), for reading db/, reports/, forms/ ...
QString sourceDir();

}

namespace testkit {

// Sets or clears the read-only mode of a database file (as the engine's own tool
// does), through an attachment of its own: nobody may have the file open.
void setDatabaseReadOnly(const QString &path, bool readOnly);

// Takes away this account's right to read a file for the scope: its mode becomes
// 000, and where that does not stop the account (root), the calling thread drops its
// capabilities to override file rights, so the kernel refuses the file to the
// program's own code (the embedded engine opens its files on the caller's thread).
// denied() says whether the file is really unreadable now; the destructor gives the
// mode and the capabilities back.
class Unreadable {
public:
    explicit Unreadable(const QString &path);
    ~Unreadable();
    Unreadable(const Unreadable &) = delete;
    Unreadable &operator=(const Unreadable &) = delete;
    bool denied() const;
    // A file of the engine's lock folder this thread can no longer open, empty when
    // there is none. Root keeps the groups of the folder's files (the engine hands
    // them to the server's account) for the scope; a file it still cannot reach would
    // make the engine give up, and tests of the unreadable file skip, naming it.
    QString foreignLockFile() const;

private:
    QString m_path;
    unsigned m_mode = 0;
    bool m_dropped = false;
    std::vector<unsigned> m_groups;   // the thread's groups before
};


// A machine on which nothing opens a file or a page, for as long as it lives: the
// PATH names only a folder of its own, which holds no desktop opener (the platform's
// own is asked then, and the offscreen platform refuses) or, with `withOpener`, an
// xdg-open that finds no program for anything and ends with 3, as xdg-open does.
class NothingOpens {
public:
    explicit NothingOpens(bool withOpener);
    ~NothingOpens();
    NothingOpens(const NothingOpens &) = delete;
    NothingOpens &operator=(const NothingOpens &) = delete;
    // How many times the opener was started (it leaves a mark each time it runs).
    int openerRuns() const;
    // The rows of a test over both machines: column "withOpener" (bool).
    static void addRows();

private:
    QByteArray m_path;
    QString m_folder;
};

}

namespace testkit {

// What another account may read of a tree, tried as that account: `nobody` (uid and
// gid 65534, no other group, through setpriv) runs `cat` on every file and `ls` on
// every folder below `folder` (and on `folder`), while every folder on the way, from
// "/" down, may be passed (x for others added for the call and taken back), so that
// each entry answers by its own rights, not only by a closed folder above it. Returns
// the paths that account read or listed; `tried` is false (and nothing is tried)
// where the test does not run as root or setpriv is missing. A file of the kit's own,
// open to every account, is tried along: the call fails the test when that one is
// not read, as the check then proves nothing.
QStringList openToAnotherAccount(const QString &folder, bool *tried);

}
