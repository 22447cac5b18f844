// The export helpers of every family: files renamed together only when all are
// complete (real files, a real write failure from the file-size limit), the folder
// check with its questions answered, and the refusal list shown whole.
#include "core/zr_dlg.h"
#include "core/zrexport.h"
#include "testkit/folders.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef Q_MOC_RUN
namespace { namespace tst_export {
#endif

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Every entry of the folder, hidden ones too: temporaries and kept old files show.
QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Every entry of the folder, folders and links too.
QStringList allEntries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Where a save is to stop (SetFileSetStepWatch): the step and the path it reaches.
QByteArray g_stopStep;
QString g_stopPath;
void stopThere(const char *step, const QString &path)
{
    if (g_stopStep == step && path == g_stopPath)
        ::raise(SIGKILL);
}

// While it lives, files of this process cannot grow beyond `bytes`: a write past it
// fails as on a full disk.
struct FileSizeLimit {
    rlimit old{};
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit lim = old;
        lim.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lim);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old); }
};

} // namespace

class TestExport : public QObject {
    Q_OBJECT

private slots:
    void fileSetAllOrNothing_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("all complete") << "";
        QTest::newRow("a part cannot be written") << "write";
        QTest::newRow("the writer gives up") << "throw";
        QTest::newRow("an old file cannot be replaced") << "immutable";
    }

    void fileSetAllOrNothing()
    {
        QFETCH(QString, failure);
        QTemporaryDir dir;
        const QStringList names = {"PFR-1.xml", "PFR-2.xml", "PFR-3.xml"};
        // The first two names hold files of an earlier export.
        writeFile(dir.filePath(names[0]), "old one");
        writeFile(dir.filePath(names[1]), "old two");
        const QByteArray big(64 * 1024, 'x');
        if (failure == "immutable" && QProcess::execute("chattr", {"+i", dir.filePath(names[1])}) != 0)
            QSKIP("chattr +i is not available here");
        struct Mutable {
            QString path;
            ~Mutable() { QProcess::execute("chattr", {"-i", path}); }
        } mutableAgain{dir.filePath(names[1])};
        bool raised = false;
        try {
            TZRFileSet set;
            for (const QString &n : names) {
                QIODevice &out = set.Add(dir.filePath(n));
                out.write("new " + n.toUtf8());
            }
            // Written, not yet named: the old files still stand, the new name is free.
            QCOMPARE(readAll(dir.filePath(names[0])), QByteArray("old one"));
            QVERIFY(!QFile::exists(dir.filePath(names[2])));
            if (failure == "throw")
                throw std::runtime_error("gave up");
            if (failure == "write") {
                FileSizeLimit limit(4096);
                QIODevice &out = set.Add(dir.filePath("PFR-4.xml"));
                out.write(big);
                set.Commit();
            } else {
                set.Commit();
            }
        } catch (const ZRFileError &e) {
            raised = true;
            QVERIFY2(e.message().contains(failure == "immutable" ? "PFR-2.xml" : "PFR-4.xml"), qPrintable(e.message()));
        } catch (const std::runtime_error &) {
            raised = true;
        }
        QCOMPARE(raised, !failure.isEmpty());
        if (failure.isEmpty()) {
            QCOMPARE(entries(dir.path()), names);
            for (const QString &n : names)
                QCOMPARE(readAll(dir.filePath(n)), "new " + n.toUtf8());
            // A new file is its owner's and group's only (an old one keeps its rights).
            QCOMPARE(QFile::permissions(dir.filePath(names[2]))
                         & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                            | QFileDevice::WriteOther),
                     QFileDevice::ReadGroup | QFileDevice::WriteGroup);
        } else {
            // No new file under any name, the old ones as they were, no temporaries.
            QCOMPARE(entries(dir.path()), QStringList({names[0], names[1]}));
            QCOMPARE(readAll(dir.filePath(names[0])), QByteArray("old one"));
            QCOMPARE(readAll(dir.filePath(names[1])), QByteArray("old two"));
        }
    }

    // What every family's export writes through, on a disk that fills: the full disk
    // said in Russian, no part of a file left, the earlier files kept.
    void fileSetOnAFullDisk()
    {
        if (::geteuid() != 0)
            QSKIP("a small file system is mounted by the administrator only");
        QTemporaryDir dir;
        const QString folder = dir.filePath("e-otch");
        testkit::SmallDisk disk(folder, 1024 * 1024);
        QVERIFY(disk.mounted());
        writeFile(folder + "/PFR-1.XML", "earlier pack 1");
        writeFile(folder + "/PFR-2.XML", "earlier pack 2");
        QVERIFY(disk.Fill(64 * 1024));
        const auto before = testkit::treeDigest(folder);
        QString said;
        try {
            TZRFileSet set;
            set.Add(folder + "/PFR-1.XML").write(QByteArray(32 * 1024, 'a'));
            set.Add(folder + "/PFR-2.XML").write(QByteArray(128 * 1024, 'b'));
            set.Commit();
        } catch (const ZRFileError &e) {
            said = e.message();
        }
        QCOMPARE(said, "Не удалось записать файл " + folder + "/PFR-2.XML: на диске нет места");
        QCOMPARE(testkit::treeDigest(folder), before);
    }

    void oneFileWhole()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("x.xml");
        writeFile(path, "old");
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, WriteFileWhole(path, [](QIODevice &out) {
            out.write("half");
            throw std::runtime_error("broken");
        }));
        QCOMPARE(readAll(path), QByteArray("old"));
        WriteFileWhole(path, [](QIODevice &out) { out.write("whole"); });
        QCOMPARE(readAll(path), QByteArray("whole"));
        QCOMPARE(entries(dir.path()), QStringList{"x.xml"});
        // A folder that is not there: the failure names the file.
        try {
            WriteFileWhole(dir.filePath("none/x.xml"), [](QIODevice &) {});
            QFAIL("written into a missing folder");
        } catch (const ZRFileError &e) {
            QVERIFY(e.message().contains(dir.filePath("none/x.xml")));
        }
    }

    // A save killed between its steps (a process of its own killed there): every name
    // shows its earlier file or its new one, whole, and nothing stands beside them.
    void stoppedSaveLeavesEarlierOrNew_data()
    {
        QTest::addColumn<QByteArray>("step");
        QTest::addColumn<int>("part");             // the part whose step it is
        QTest::addColumn<QStringList>("shown");    // what each name shows then
        QTest::newRow("all written, none placed") << QByteArray("written") << 1 << QStringList{"old one", "old two"};
        QTest::newRow("the first placed") << QByteArray("placed") << 0 << QStringList{"new 1", "old two"};
        QTest::newRow("both placed") << QByteArray("placed") << 1 << QStringList{"new 1", "new 2"};
    }

    void stoppedSaveLeavesEarlierOrNew()
    {
        QFETCH(QByteArray, step);
        QFETCH(int, part);
        QFETCH(QStringList, shown);
        QTemporaryDir dir;
        const QStringList names = {"PFR-1.xml", "PFR-2.xml"};
        writeFile(dir.filePath(names[0]), "old one");
        writeFile(dir.filePath(names[1]), "old two");
        g_stopStep = step;
        g_stopPath = dir.filePath(names[part]);
        const pid_t pid = ::fork();
        QVERIFY(pid >= 0);
        if (pid == 0) {
            SetFileSetStepWatch(stopThere);
            try {
                TZRFileSet set;
                set.Add(dir.filePath(names[0])).write(QByteArray(100000, '-') + "new 1");
                set.Add(dir.filePath(names[1])).write(QByteArray(100000, '-') + "new 2");
                set.Commit();
            } catch (...) {
            }
            ::_exit(3);   // not stopped
        }
        int status = 0;
        QCOMPARE(::waitpid(pid, &status, 0), pid);
        QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL, "the save did not stop at its step");
        QCOMPARE(allEntries(dir.path()), names);
        // Each whole: an earlier file as it was, a new one with every byte.
        for (int i = 0; i < names.size(); ++i) {
            const QByteArray whole = shown[i].startsWith("new") ? QByteArray(100000, '-') + shown[i].toUtf8()
                                                                : shown[i].toUtf8();
            QVERIFY2(readAll(dir.filePath(names[i])) == whole, qPrintable(names[i]));
        }
    }

    // What stands under an export's name: a file or a link is replaced (a link never
    // followed) by a file of this account that never takes a right to run it; a folder
    // or anything else that is not a file is refused in words and stays as it is.
    void whatStandsUnderTheName_data()
    {
        QTest::addColumn<QString>("standing");
        QTest::addColumn<QString>("said");   // empty: written; %P the export's path
        const QString way = "\nПереименуйте или удалите его и повторите.";
        QTest::newRow("a runnable file") << "file" << "";
        QTest::newRow("a link to a file elsewhere") << "link" << "";
        QTest::newRow("another account's folder")
            << "folder" << "Не удалось записать файл %P: на месте файла стоит каталог." + way;
        QTest::newRow("a pipe") << "pipe" << "Не удалось записать файл %P: на месте файла стоит не обычный файл." + way;
    }

    void whatStandsUnderTheName()
    {
        QFETCH(QString, standing);
        QFETCH(QString, said);
        QTemporaryDir dir, elsewhere;
        const QString path = dir.filePath("PFR-1.xml"), outside = elsewhere.filePath("kept");
        writeFile(outside, "kept");
        if (standing == "file") {
            writeFile(path, "earlier");
            QVERIFY(::chmod(QFile::encodeName(path).constData(), 0770) == 0);
        } else if (standing == "link") {
            QVERIFY(QFile::link(outside, path));
        } else if (standing == "folder") {
            QVERIFY(QDir().mkdir(path));
            writeFile(path + "/inside", "theirs");
            QVERIFY(::chmod(QFile::encodeName(path).constData(), 0777) == 0);
            if (::geteuid() == 0)
                QVERIFY(::chown(QFile::encodeName(path).constData(), 65534, 65534) == 0);
        } else {
            QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0666) == 0);
        }
        struct stat was {};
        QVERIFY(::lstat(QFile::encodeName(path).constData(), &was) == 0);
        QString message;
        try {
            WriteFileWhole(path, [](QIODevice &out) { out.write("new"); });
        } catch (const ZRFileError &e) {
            message = e.message();
        }
        QCOMPARE(message, QString(said).replace("%P", path));
        QCOMPARE(allEntries(dir.path()), QStringList{"PFR-1.xml"});
        QCOMPARE(readAll(outside), QByteArray("kept"));
        struct stat now {};
        QVERIFY(::lstat(QFile::encodeName(path).constData(), &now) == 0);
        if (!said.isEmpty()) {
            // The same entry where it stood, with what it held.
            QCOMPARE(now.st_ino, was.st_ino);
            QCOMPARE(now.st_mode, was.st_mode);
            if (standing == "folder")
                QCOMPARE(readAll(path + "/inside"), QByteArray("theirs"));
            return;
        }
        QVERIFY(S_ISREG(now.st_mode));
        QCOMPARE(now.st_uid, ::geteuid());
        QCOMPARE(readAll(path), QByteArray("new"));
        QCOMPARE(now.st_mode & 07777, mode_t(0660));
    }

    void folderCheck_data()
    {
        QTest::addColumn<QString>("folder");       // "{T}": a fresh temporary folder
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("usable");
        QTest::addColumn<QStringList>("messages");  // line 2 of each message
        QTest::newRow("too short") << "/tm" << 0 << false << QStringList{"Неправильно указан каталог"};
        QTest::newRow("existing") << "{T}" << 0 << true << QStringList{};
        QTest::newRow("missing, created") << "{T}/e-otch/szvm" << int(Tzr_dlg::mrYes) << true
                                          << QStringList{"Создать", "Каталог создан"};
        QTest::newRow("missing, declined") << "{T}/e-otch" << int(Tzr_dlg::mrNo) << false << QStringList{"Создать"};
        QTest::newRow("under a file") << "{T}/file/sub" << int(Tzr_dlg::mrYes) << false
                                      << QStringList{"Создать", "Каталог НЕ создан"};
        // Not writable even by an administrator.
        QTest::newRow("unwritable") << "/proc" << 0 << false << QStringList{"Нет доступа на запись"};
        // A disk that can only be read is said so: no right would help.
        QTest::newRow("read-only disk") << "{RO}" << 0 << false << QStringList{"Диск открыт только для чтения"};
    }

    void folderCheck()
    {
        QFETCH(QString, folder);
        QFETCH(int, answer);
        QFETCH(bool, usable);
        QFETCH(QStringList, messages);
        QTemporaryDir tmp;
        writeFile(tmp.filePath("file"), "x");
        std::unique_ptr<testkit::ReadOnlyMount> ro;
        if (folder == "{RO}") {
            if (::geteuid() != 0)
                QSKIP("a read-only mount is made by the administrator only");
            folder = tmp.filePath("ro");
            QVERIFY(QDir().mkpath(folder));
            ro = std::make_unique<testkit::ReadOnlyMount>(folder);
            QVERIFY(ro->readOnly());
        }
        folder.replace("{T}", tmp.path());
        const bool existed = QFileInfo(folder).isDir();
        const QStringList before = existed ? entries(folder) : QStringList();
        Tzr_dlgAnswers answers;
        if (answer)
            answers.Push(answer);
        QCOMPARE(CheckExportFolder(folder, nullptr), usable);
        QStringList shown;
        for (const Tzr_dlgSeen &s : answers.Seen)
            shown << s.Text2;
        QCOMPARE(shown, messages);
        if (messages.value(0) == "Создать")
            QCOMPARE(answers.Seen[0].Text1, "Каталог " + folder + " не существует");
        if (messages.value(0) == "Нет доступа на запись" || messages.value(0) == "Диск открыт только для чтения")
            QCOMPARE(answers.Seen[0].Text1, "Каталог " + folder);
        QCOMPARE(QFileInfo(folder).isDir(), usable || existed);
        // The check leaves nothing behind in the folder.
        if (usable)
            QCOMPARE(entries(folder), before);
    }

    void refusalsShownWhole()
    {
        TRefusals list;
        list << "Не указано наименование организации";
        for (int i = 1; i <= 30; ++i)
            list.Add("не указан СНИЛС", QStringLiteral("%1 Иванов Иван").arg(i));
        QCOMPARE(list.size(), 31);
        QCOMPARE(list.Items()[1], (TRefusal{"не указан СНИЛС", "1 Иванов Иван"}));
        QCOMPARE(list.Items()[0].Whom, QString());
        const QStringList lines = list.Lines();
        QCOMPARE(lines.first(), QStringLiteral("Не указано наименование организации"));
        QCOMPARE(lines.last(), QStringLiteral("30 Иванов Иван: не указан СНИЛС"));

        Tzr_dlgAnswers answers;
        ShowRefusals("Файл не создан", list, nullptr);
        QCOMPARE(answers.Seen.size(), 1);
        QCOMPARE(answers.Seen[0].Text1, QStringLiteral("Файл не создан"));
        QCOMPARE(answers.Seen[0].Text2, QStringLiteral("= Запрет ="));
        // Every reason, one per line, none cut.
        QCOMPARE(answers.Seen[0].Text3.split('\n'), lines);
    }
};

TESTKIT_MAIN(TestExport)
#include "tst_export.moc"
#ifndef Q_MOC_RUN
} }
#endif
#include "testkit/suite.h"
