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

#include <csignal>
#include <sys/resource.h>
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
    }

    void folderCheck()
    {
        QFETCH(QString, folder);
        QFETCH(int, answer);
        QFETCH(bool, usable);
        QFETCH(QStringList, messages);
        QTemporaryDir tmp;
        writeFile(tmp.filePath("file"), "x");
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
        if (messages.value(0) == "Нет доступа на запись")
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
