#pragma once
// Fixtures of the installer tests: distribution folders and installed copies made of
// real files and real embedded databases (copies of a database made from db/schema).
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

class TInstaller;

namespace setupkit {

// A new empty folder below the test's temporary folder.
QString newDir(const QString &name);
// Writes a file (folders made).
void writeFile(const QString &path, const QByteArray &bytes);
QByteArray readFile(const QString &path);
QByteArray hashOf(const QString &path);
// Every file below the folder (relative path → hash), links and the folders named in
// `skip` left out.
QMap<QString, QByteArray> snapshot(const QString &folder, const QStringList &skip = {});

// S_OFF of a database file: PRG and VER (null VER for an invalid date).
void setOrganisation(const QString &db, const QString &prg, const QDate &ver, const QString &org = {});
QVariant selectValue(const QString &db, const QString &sql);

using Scripts = QList<QPair<QString, QByteArray>>;   // file name, text
// A distribution: setup.ini (vers), vertan/ with the program file, vertan.ini,
// forms/reports/sprav files, data/vertan.fdb at vers and update/ scripts.
QString makeDist(const QString &name, const QDate &vers, const Scripts &scripts = {},
                 const QByteArray &program = "program new");
// An installed copy: the program file, vertan.ini (`ini`, or the default one), its
// database at `ver` with the organisation "Ромашка", old templates and two backups.
QString makeCopy(const QString &name, const QDate &ver, const QString &ini = {},
                 const QString &prg = QStringLiteral("vertan"));
// A loaded installer over the distribution; shortcuts go to <dist>/apps.
// The archive copy an update made in the copy (empty when none or several).
QString archiveOf(const QString &copy);
void load(TInstaller &installer, const QString &dist, QStringList *memo);

// Makes a file or folder refuse to be renamed or removed (immutable for root, no
// write permission otherwise) and takes that back.
bool lock(const QString &path);
void unlock(const QString &path);

}
