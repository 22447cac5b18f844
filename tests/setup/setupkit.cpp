/*
 * Gives installer tests their surroundings: a distribution folder to install from, an older
 * installed copy with its own database, and a TInstaller loaded for them. Files in the two trees
 * carry different contents, so a test can compare snapshots taken before and after a run and see
 * what was replaced or kept. Broken preparation mostly ends the test program through qFatal, while
 * the reading helpers return empty values.
 */
#include "setupkit.h"

#include "setup/installer.h"
#include "testkit/testkit.h"

#include "platform/db/database.h"
#include "platform/db/query.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <unistd.h>

namespace setupkit {

QString newDir(const QString &name)
{
    // The running number keeps two calls with the same name apart, as in 1_dist and 2_dist.
    // Anything left under that path is removed first.
    static int counter = 0;
    const QString dir = testkit::tempDir() + QStringLiteral("/%1_%2").arg(++counter).arg(name);
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    return dir;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A file that can't be opened looks the same as an empty one here.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray hashOf(const QString &path)
{
    QFile f(path);
    // An empty result means the file could not be opened; an empty file still has a digest of 64
    // hex digits.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return h.result().toHex();
}

QMap<QString, QByteArray> snapshot(const QString &folder, const QStringList &skip)
{
    QMap<QString, QByteArray> out;
    const QDir base(folder);
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (it.fileInfo().isSymLink())
            continue;
        // Relative keys let snapshots of two different folders be compared. Empty folders leave no
        // trace in the result.
        const QString rel = base.relativeFilePath(it.filePath());
        // The added slash limits a skip to whole folder names: "data" drops data/vertan.fdb but
        // keeps data2/x and a plain file called data.
        if (std::any_of(skip.begin(), skip.end(), [&](const QString &s) { return rel.startsWith(s + QLatin1Char('/')); }))
            continue;
        out.insert(rel, hashOf(it.filePath()));
    }
    return out;
}

static QString baseDb()
{
    // Made once, on the first call. Later databases are copied from it, so it must not be changed
    // itself.
    static const QString path = testkit::freshDatabase(QStringLiteral("setupbase"));
    return path;
}

void setOrganisation(const QString &db, const QString &prg, const QDate &ver, const QString &org)
{
    Database d;
    d.attach(db);
    Query q(d, QStringLiteral("update S_OFF set PRG = :PRG, VER = :VER, ORG = :ORG"));
    q.setParam(QStringLiteral("PRG"), prg);
    // An invalid date is stored as null, which stands for a database without a version.
    q.setParam(QStringLiteral("VER"), ver.isValid() ? QVariant(ver) : QVariant());
    q.setParam(QStringLiteral("ORG"), org);
    q.execute();
    d.detach();
}

QVariant selectValue(const QString &db, const QString &sql)
{
    Database d;
    d.attach(db);
    const QVariant v = d.selectValue(sql);
    d.detach();
    return v;
}

static void copyDb(const QString &to, const QString &prg, const QDate &ver, const QString &org)
{
    QDir().mkpath(QFileInfo(to).absolutePath());
    // QFile::copy refuses to overwrite an existing file.
    QFile::remove(to);
    if (!QFile::copy(baseDb(), to))
        qFatal("cannot copy the database to %s", qPrintable(to));
    // The copy takes over the source's permissions, so write access is set before the update that
    // follows.
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
    setOrganisation(to, prg, ver, org);
}

QString makeDist(const QString &name, const QDate &vers, const Scripts &scripts, const QByteArray &program)
{
    const QString dist = newDir(name);
    // The version goes into setup.ini as dd.MM.yyyy and, further down, into the shipped database
    // as the same date.
    writeFile(dist + QStringLiteral("/setup.ini"),
              QStringLiteral("[ZR]\nroot=%1\nname=vertan\nvers=%2\nproj=Вертан\nlink=Вертан\ndesc=Отчетность\n")
                  .arg(dist + QStringLiteral("/root"), vers.toString(QStringLiteral("dd.MM.yyyy")))
                  .toUtf8());
    const QString p = dist + QStringLiteral("/vertan");
    writeFile(p + QStringLiteral("/vertan"), program);
    QFile::setPermissions(p + QStringLiteral("/vertan"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    writeFile(p + QStringLiteral("/vertan.ini"), "[db]\nmode=fbembed\npath=\\data\\vertan.fdb\n");
    writeFile(p + QStringLiteral("/reports/p_new.xml"), "<new/>");
    writeFile(p + QStringLiteral("/forms/f_new.xml"), "<new form/>");
    writeFile(p + QStringLiteral("/sprav/kladr.txt"), "kladr new");
    for (const QString &f : {QStringLiteral("archive"), QStringLiteral("backup"), QStringLiteral("buffer"),
                             QStringLiteral("e-otch"), QStringLiteral("temp"), QStringLiteral("update")})
        QDir().mkpath(p + QLatin1Char('/') + f);
    copyDb(p + QStringLiteral("/data/vertan.fdb"), QStringLiteral("vertan"), vers, QString());
    for (const auto &s : scripts)
        writeFile(p + QStringLiteral("/update/") + s.first, s.second);
    return dist;
}

QString makeCopy(const QString &name, const QDate &ver, const QString &ini, const QString &prg)
{
    const QString copy = newDir(name);
    writeFile(copy + QStringLiteral("/vertan"), "program old");
    // Only a null ini selects the default text; an empty but non-null string writes an empty
    // vertan.ini.
    writeFile(copy + QStringLiteral("/vertan.ini"),
              (ini.isNull() ? QStringLiteral("[db]\nmode=fbembed\n") : ini).toUtf8());
    writeFile(copy + QStringLiteral("/reports/p_old.xml"), "<old/>");
    writeFile(copy + QStringLiteral("/forms/f_old.xml"), "<old form/>");
    writeFile(copy + QStringLiteral("/sprav/kladr.txt"), "kladr old");
    writeFile(copy + QStringLiteral("/backup/2019021012.fdb"), "backup one");
    writeFile(copy + QStringLiteral("/backup/sub/2019021112.fdb"), "backup two");
    writeFile(copy + QStringLiteral("/e-otch/report.xml"), "<sent/>");
    copyDb(copy + QStringLiteral("/data/vertan.fdb"), prg, ver, QStringLiteral("Ромашка"));
    return copy;
}

void load(TInstaller &installer, const QString &dist, QStringList *memo)
{
    QString error;
    if (!installer.Load(dist, &error))
        qFatal("setup.ini: %s", qPrintable(error));
    installer.ApplicationsDir = QDir::cleanPath(dist + QStringLiteral("/apps"));
    installer.UseUserDesktop = false;
    // The lambda keeps the bare pointer, so the list must live as long as the installer may report
    // lines.
    if (memo)
        installer.Memo = [memo](const QString &line) { memo->append(line); };
}

QString archiveOf(const QString &copy)
{
    // No archive folder, an empty one and several archives all give an empty string; a path comes
    // back only when there is exactly one.
    const QStringList dirs = QDir(copy + QStringLiteral("/archive")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return dirs.size() == 1 ? copy + QStringLiteral("/archive/") + dirs.first() : QString();
}

bool lock(const QString &path)
{
    if (geteuid() == 0) {   // root renames whatever the permissions say
        QProcess p;
        p.start(QStringLiteral("chattr"), {QStringLiteral("+i"), path});
        return p.waitForFinished() && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    // Without write permission a folder's entries can't be created, renamed or deleted, yet it can
    // still be listed and entered. The result tells the caller whether the lock took hold.
    return QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
}

void unlock(const QString &path)
{
    // Call this before the folder has to be removed, under the same user as lock(). The other
    // branch sets fixed owner permissions and does not bring back earlier ones.
    if (geteuid() == 0)
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path});
    else
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}
