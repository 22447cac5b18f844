#include "testkit/testkit.h"
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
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
