#include "testkit/testkit.h"
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <memory>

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

}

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
    Database::createFromScripts(path, sourceDir() + QStringLiteral("/db/schema"));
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
