#include "kit/benchkit.h"

#include "platform/db/database.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace benchkit {

namespace {

QString scriptsDir() { return QStringLiteral(VERTAN_SOURCE_DIR "/db/schema"); }

// The copy is usable while it is newer than every script and their folder.
bool schemaCopyIsCurrent(const QString &made)
{
    const QFileInfo f(made);
    if (!f.isFile() || f.size() == 0)
        return false;
    const QDateTime at = f.lastModified();
    QList<QFileInfo> inputs = QDir(scriptsDir()).entryInfoList({QStringLiteral("*.sql")}, QDir::Files);
    inputs << QFileInfo(scriptsDir());
    for (const QFileInfo &i : inputs)
        if (i.lastModified() >= at)
            return false;
    return true;
}

}

void schemaDatabase(const QString &path)
{
    const QString made = QStringLiteral(VERTAN_BENCH_SCHEMA_DB);
    if (schemaCopyIsCurrent(made) && QFile::copy(made, path)) {
        // A copy keeps the source's read-only bit when it has one; the engine must write.
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
        return;
    }
    QFile::remove(path);
    Database::createFromScripts(path, scriptsDir());
}

}
