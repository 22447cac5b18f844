#pragma once
// Where the program and `setup` write files, found from their sources, and another
// account's links planted under the names a writer works with.
//
//     const testkit::WriteSites sites = testkit::findWriteSites({"core", "platform"});
//     QVERIFY2(sites.raw.isEmpty(), ...);        // only the one rule writes
//     for (const QString &writer : sites.writers) // each needs a case of the test
//
//     testkit::PlantedLinks planted(folder, {"vertan.ini", ".vertan.ini.part"});
//     ... the writer writes vertan.ini in `folder` ...
//     QCOMPARE(planted.victimsChanged(), QString());
//     QCOMPARE(planted.notOwn(folder + "/vertan.ini"), QString());
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>

class QTemporaryDir;

namespace testkit {

struct WriteSites {
    // "folder/file.cpp function": every function that writes a file through the one
    // rule of written files (ownfiles: OwnSaveFile, NewFile, WriteWhole, OpenToAppend,
    // OwnTempFolder; and over it CopyFileTo, CopyFileInto, CopyLargeFile, the export
    // file sets, TZRIniFile::UpdateFile), the rule's own functions left out.
    QStringList writers;
    // "folder/file.cpp:line function: text": every write that does not go through the
    // rule (a QSaveFile, a QFile opened to write, a copy, a rename, a temporary file or
    // folder, an open that creates, a link made, rights or an owner set by a name that
    // a link may stand under) outside the rule itself and the places `allowed` names
    // ("folder/file.cpp function").
    QStringList raw;
};
WriteSites findWriteSites(const QStringList &folders, const QStringList &allowed = {});

// Links of another account (65534) in `folder`, one under each of `names`, each to a
// file of this account's (0600, outside `folder`) that no writer may touch. `folder`
// is made (when missing) root's and, unless `kept`, shared as /tmp is (1777). Needs
// root.
class PlantedLinks {
public:
    struct Options {
        // What each link's target holds (a file the writer might take for its own).
        QByteArray content = "root's own file, never to be written by the program\n";
        // Its rights (a read-only file shows rights given through a link).
        int mode = 0600;
        // The folder keeps its rights: links left from when it was open to others.
        bool kept = false;
        // The folder made append-only (chattr +a) once the links stand: a link can be
        // neither removed nor replaced, as when its account puts it back the moment it
        // goes. Undone when the object goes.
        bool held = false;
    };
    PlantedLinks(const QString &folder, const QStringList &names, const Options &options);
    PlantedLinks(const QString &folder, const QStringList &names) : PlantedLinks(folder, names, Options{}) {}
    ~PlantedLinks();
    // False also where `held` was asked and the file system keeps no append-only folders.
    bool planted() const { return m_planted; }
    // Empty when every link's target is as it was (content, owner, rights); else what
    // changed, one line each.
    QString victimsChanged() const;
    // Empty when `path` is a plain file of this account with no right for other
    // accounts (not a link, not a planted file); else what it is.
    static QString notOwn(const QString &path);

private:
    std::unique_ptr<QTemporaryDir> m_victims;
    QMap<QString, QByteArray> m_before;
    QString m_held;   // the folder made append-only
    bool m_planted = false;
};

} // namespace testkit
