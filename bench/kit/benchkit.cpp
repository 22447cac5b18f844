/*
 * Prepares database files for benchmarks: makes one with the schema, switches its forced writes,
 * and saves or restores a filled state. A caller gets its file from schemaDatabase, attaches to
 * it, fills it and ends with endFill; keepFixture then sets a copy aside for freshFixture to put
 * back. Functions that take an attached db detach it before its file is copied or changed by
 * another attachment, and attach it again after.
 */
#include "kit/benchkit.h"

#include "platform/db/database.h"
#include "platform/db/fbapi.h"
#include "platform/db/query.h"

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
    // Deleting a script changes only the folder's time, so the folder is compared as well.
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
    // Also reached when the copy itself failed, so a partial file may have to go first.
    QFile::remove(path);
    Database::createFromScripts(path, scriptsDir());
}

void setForcedWrites(const QString &path, bool on)
{
    Database::prepareEmbedded();
    fbapi::Status st;
    Firebird::IXpbBuilder *dpb = fbapi::util()->getXpbBuilder(&st, Firebird::IXpbBuilder::DPB, nullptr, 0);
    st.check();
    dpb->insertString(&st, isc_dpb_user_name, "SYSDBA");
    // Attaching with this option stores the setting in the database itself, so attaching and
    // detaching is all that is needed.
    dpb->insertInt(&st, isc_dpb_force_write, on ? 1 : 0);
    st.check();
    const QByteArray name = path.toUtf8();
    Firebird::IAttachment *att =
        fbapi::provider()->attachDatabase(&st, name.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
    dpb->dispose();
    st.check();
    att->detach(&st);
    st.check();
}

void endFill(Database &db, const QString &path)
{
    db.detach();
    setForcedWrites(path, true);
    db.attach(path);
    if (db.selectValue(QStringLiteral("select MON$FORCED_WRITES from MON$DATABASE")).toInt() != 1)
        qFatal("forced writes are still off in %s", qPrintable(path));
}

void addEmployees(Database &db, int firstKey, int count, bool withSnils)
{
    Query fill(db);
    // The step 7919 is prime, so names stay distinct unless count is a multiple of it. With count
    // 10000, keys 1, 2, 3 get 007919, 005838, 003757.
    fill.prepareRaw(QStringLiteral(
        "execute block as declare i integer = 1; begin "
        "while (i <= %1) do begin "
        "  insert into PASPO (INS, FM, IM, OT, DR, NST) values (%2 + :i, "
        "    'Фамилия' || lpad(mod(:i * 7919, %1), 6, '0'), 'Имя', 'Отчество', '1975-01-01', %3); "
        "  i = i + 1; end end")
                        .arg(count)
                        .arg(firstKey)
                        .arg(withSnils ? QStringLiteral("'112-233-445 95'") : QStringLiteral("''")));
    fill.execute();
}

namespace {
QString keptName(const QString &path, const QString &state) { return path + QLatin1Char('.') + state; }
}

void keepFixture(Database &db, const QString &path, const QString &state)
{
    db.detach();
    // QFile::copy does not overwrite, so an earlier copy of the same state must go first.
    QFile::remove(keptName(path, state));
    if (!QFile::copy(path, keptName(path, state)))
        qFatal("cannot keep the fixture database %s", qPrintable(path));
    db.attach(path);
}

void freshFixture(Database &db, const QString &path, const QString &state)
{
    db.detach();
    QFile::remove(path);
    if (!QFile::copy(keptName(path, state), path))
        qFatal("cannot copy the fixture database %s", qPrintable(keptName(path, state)));
    db.attach(path);
}

}
