#include "testkit/testkit.h"
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <QDirIterator>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <memory>

#ifndef VERTAN_TEMPLATE_DB
#define VERTAN_TEMPLATE_DB ""
#endif

namespace testkit {

namespace {

struct State {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/vertan-test-XXXXXX")};
    // Declared after dir: destroyed (detached) before the folder goes away.
    QHash<QString, std::shared_ptr<Database>> dbs;
    ~State() { dbs.clear(); }
};

State &state()
{
    static State s;
    return s;
}

QString pathFor(const QString &name)
{
    return tempDir() + QLatin1Char('/') + name + QStringLiteral(".fdb");
}

// The database made once per ctest run from db/schema (the test test_db_template),
// usable while it is newer than every script, the scripts folder and this
// executable; otherwise (a test run alone after an edit) the scripts run here.
bool templateIsCurrent(const QString &scripts)
{
    const QFileInfo made(templateDatabase());
    if (templateDatabase().isEmpty() || !made.isFile() || made.size() == 0)
        return false;
    const QDateTime at = made.lastModified();
    QList<QFileInfo> inputs = QDir(scripts).entryInfoList({QStringLiteral("*.sql")}, QDir::Files);
    inputs << QFileInfo(scripts) << QFileInfo(QCoreApplication::applicationFilePath());
    for (const QFileInfo &f : inputs)
        if (!f.exists() || f.lastModified() >= at)
            return false;
    return true;
}

}

QString templateDatabase() { return QStringLiteral(VERTAN_TEMPLATE_DB); }

QString tempDir()
{
    State &s = state();
    if (!s.dir.isValid())
        qFatal("testkit: cannot create a temporary folder");
    return s.dir.path();
}

QString sourceDir() { return QStringLiteral(VERTAN_SOURCE_DIR); }

QString freshDatabase(const QString &name)
{
    const QString path = pathFor(name);
    state().dbs.remove(name);
    QFile::remove(path);
    const QString scripts = sourceDir() + QStringLiteral("/db/schema");
    // Copying takes a fraction of a second; the scripts take seconds (the engine
    // writes every page through to the disk).
    if (templateIsCurrent(scripts) && QFile::copy(templateDatabase(), path))
        return path;
    QFile::remove(path);
    Database::createFromScripts(path, scripts);
    return path;
}

QString emptyDatabase(const QString &name)
{
    const QString path = pathFor(name);
    state().dbs.remove(name);
    QFile::remove(path);
    Database db;
    db.create(path);
    db.detach();
    return path;
}

Database &database(const QString &name)
{
    State &s = state();
    auto it = s.dbs.find(name);
    if (it != s.dbs.end())
        return **it;
    const QString path = QFile::exists(pathFor(name)) ? pathFor(name) : freshDatabase(name);
    auto db = std::make_shared<Database>();
    db->attach(path);
    s.dbs.insert(name, db);
    return *db;
}

}

#include <ibase.h>
#include <linux/capability.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <stdexcept>
#include <vector>
#include <grp.h>

namespace testkit {

void setDatabaseReadOnly(const QString &path, bool readOnly)
{
    Database::prepareEmbedded();
    ISC_STATUS_ARRAY status{};
    isc_db_handle handle = 0;
    const char dpb[] = {isc_dpb_version1, isc_dpb_set_db_readonly, 1, char(readOnly ? 1 : 0)};
    const QByteArray name = QFile::encodeName(path);
    if (isc_attach_database(status, 0, name.constData(), &handle, short(sizeof dpb), dpb))
        throw std::runtime_error("cannot set the read-only mode of " + name.toStdString());
    isc_detach_database(status, &handle);
}

namespace {
// The effective capabilities of the calling thread that let it past file rights.
constexpr unsigned kOverrideCaps = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

bool setOverride(bool on)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    if (on)
        data[0].effective |= kOverrideCaps & data[0].permitted;
    else
        data[0].effective &= ~kOverrideCaps;
    return syscall(SYS_capset, &header, data) == 0;
}

// Whether the calling thread can open the file for reading (access() would answer
// for the real user with every permitted capability).
bool opensForReading(const QByteArray &name)
{
    const int fd = ::open(name.constData(), O_RDONLY);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// The groups of the lock folder's files (the engine hands them to the server's account)
// joined to this thread's own, so that it reaches them by their group's rights.
QList<gid_t> lockGroups()
{
    const QByteArray lock = qgetenv("FIREBIRD_LOCK");
    const QDir folder(lock.isEmpty() ? QStringLiteral("/tmp/firebird") : QFile::decodeName(lock));
    QList<gid_t> groups;
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        struct stat st {};
        if (::stat(QFile::encodeName(folder.filePath(name)).constData(), &st) == 0 && !groups.contains(st.st_gid))
            groups << st.st_gid;
    }
    return groups;
}
}

Unreadable::Unreadable(const QString &path) : m_path(path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) == 0)
        m_mode = st.st_mode & 07777;
    ::chmod(name.constData(), 0);
    if (opensForReading(name)) {
        // Only this thread: the raw calls change the calling thread's credentials.
        m_groups.resize(::getgroups(0, nullptr));
        ::getgroups(int(m_groups.size()), m_groups.data());
        std::vector<gid_t> joined = m_groups;
        for (gid_t g : lockGroups())
            joined.push_back(g);
        syscall(SYS_setgroups, joined.size(), joined.data());
        m_dropped = setOverride(false);
    }
}

Unreadable::~Unreadable()
{
    if (m_dropped) {
        setOverride(true);
        syscall(SYS_setgroups, m_groups.size(), m_groups.data());
    }
    ::chmod(QFile::encodeName(m_path).constData(), m_mode);
}

QString Unreadable::foreignLockFile() const
{
    if (!m_dropped)
        return {};
    const QByteArray lock = qgetenv("FIREBIRD_LOCK");
    const QDir folder(lock.isEmpty() ? QStringLiteral("/tmp/firebird") : QFile::decodeName(lock));
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const int fd = ::open(QFile::encodeName(folder.filePath(name)).constData(), O_RDWR);
        if (fd < 0)
            return name;
        ::close(fd);
    }
    return {};
}

bool Unreadable::denied() const
{
    return !opensForReading(QFile::encodeName(m_path));
}

}

namespace testkit {

NothingOpens::NothingOpens(bool withOpener) : m_path(qgetenv("PATH"))
{
    m_folder = tempDir() + QStringLiteral("/nothing-opens");
    QDir(m_folder).removeRecursively();
    QDir().mkpath(m_folder);
    if (withOpener) {
        const QString opener = m_folder + QStringLiteral("/xdg-open");
        QFile f(opener);
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(opener));
        f.write("#!/bin/sh\necho run >> \"$0.runs\"\n"
                "echo \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n");
        f.close();
        f.setPermissions(f.permissions() | QFile::ExeOwner);
    }
    qputenv("PATH", QFile::encodeName(m_folder));
}

NothingOpens::~NothingOpens()
{
    qputenv("PATH", m_path);
    QDir(m_folder).removeRecursively();
}

void NothingOpens::addRows()
{
    QTest::addColumn<bool>("withOpener");
    QTest::newRow("no opener") << false;
    QTest::newRow("opener without a program for it") << true;
}

int NothingOpens::openerRuns() const
{
    QFile f(m_folder + QStringLiteral("/xdg-open.runs"));
    return f.open(QIODevice::ReadOnly) ? int(f.readAll().count('\n')) : 0;
}

}

namespace testkit {

QStringList openToAnotherAccount(const QString &folder, bool *tried)
{
    *tried = false;
    if (::geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        return {};
    // A file every account may read, in a folder of its own: the control.
    QTemporaryDir open;
    const QString control = open.filePath(QStringLiteral("open.txt"));
    {
        QFile f(control);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write("open");
    }
    ::chmod(QFile::encodeName(control).constData(), 0644);
    QStringList args{QStringLiteral("f:") + control};
    QStringList folders{open.path(), folder};
    args << QStringLiteral("d:") + folder;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);   // links are not followed
    while (it.hasNext()) {
        const QFileInfo fi(it.next());
        if (fi.isSymLink())
            continue;
        if (fi.isDir())
            folders << fi.filePath();
        args << (fi.isDir() ? QStringLiteral("d:") : QStringLiteral("f:")) + fi.filePath();
    }
    for (const QString &top : {open.path(), folder})
        for (QDir up = QFileInfo(top).dir(); ; up.cdUp()) {
            folders << up.absolutePath();
            if (up.isRoot())
                break;
        }
    folders.removeDuplicates();
    QList<QPair<QByteArray, mode_t>> kept;
    for (const QString &f : folders) {
        const QByteArray name = QFile::encodeName(f);
        struct stat st {};
        if (::lstat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || (st.st_mode & S_IXOTH))
            continue;
        kept.append({name, mode_t(st.st_mode & 07777)});
        ::chmod(name.constData(), (st.st_mode & 07777) | S_IXOTH);
    }
    QProcess p;
    p.start(QStringLiteral("setpriv"),
            QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                        QStringLiteral("sh"), QStringLiteral("-c"),
                        QStringLiteral("for a; do p=${a#?:}; case $a in "
                                       "d:*) ls -a -- \"$p\" >/dev/null 2>&1 && echo \"$p\";; "
                                       "*) cat -- \"$p\" >/dev/null 2>&1 && echo \"$p\";; esac; done"),
                        QStringLiteral("sh")}
                + args);
    const bool ran = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit;
    for (auto k = kept.crbegin(); k != kept.crend(); ++k)
        ::chmod(k->first.constData(), k->second);
    QStringList read = QString::fromLocal8Bit(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (!ran || !read.removeOne(control))
        QTest::qFail("the other account read not even a file open to every account: the check cannot see", __FILE__,
                     __LINE__);
    *tried = true;
    return read;
}

}
