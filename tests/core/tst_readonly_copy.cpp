// An archive copy on a disk that can only be read (a read-only mount) started as its
// own program: it opens to be read, says so and the way on, lists its family's
// register and opens the report by keys; a change is refused in Russian, the disk is
// left untouched, and its private copy goes with the program. Once Сервис →
// Программа names a writable database, every later attach opens that one.
#include "core/appinfo.h"
#include "core/books/z_archive.h"
#include "core/books/z_backup.h"
#include "core/books/z_progr_bk.h"
#include "core/books/z_service.h"
#include "core/dm.h"
#include "core/families.h"
#include "core/main_fm.h"
#include "core/module_mf.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "fss4/fss_doc.h"
#include "platform/db/dataset.h"
#include "registerreports.h"
#include "testkit/folders.h"
#include "testkit/modal.h"
#include "testkit/suite.h"
#include "testkit/testkit.h"
#include "testkit/typing.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QScopeGuard>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#ifndef Q_MOC_RUN
namespace { namespace tst_readonly_copy {
#endif

class TestReadOnlyCopy : public QObject {
    Q_OBJECT
private slots:
    void cleanupTestCase();
    void archiveCopyOnAReadOnlyDiskIsRead();
    void copyLeftForGoodByTheSettings();
    void tempFolderKeptToTheAccount_data();
    void tempFolderKeptToTheAccount();

private:
    QString m_copy;   // the archive copy the first test made
    std::unique_ptr<QTemporaryDir> m_prog;
    // The program folder of copyLeftForGoodByTheSettings, apart from m_prog, which holds
    // the archive copy the later tests mount.
    std::unique_ptr<QTemporaryDir> m_left;
    std::unique_ptr<TMain_fm> m_main;
};

void TestReadOnlyCopy::cleanupTestCase()
{
    m_main.reset();
    ClearRegistrations();
    testkit::useOwnProgramDir();
}

void TestReadOnlyCopy::archiveCopyOnAReadOnlyDiskIsRead()
{
    if (::geteuid() != 0)
        QSKIP("a read-only mount is made by the administrator only");
    testkit::resetSteps();
    m_prog = std::make_unique<QTemporaryDir>();
    SetProgramDir(m_prog->path());
    QVERIFY(QDir().mkpath(ProgramFile(QStringLiteral("data"))));
    QVERIFY(QFile::copy(testkit::freshDatabase(QStringLiteral("readonlycopy")), ProgramFile(QStringLiteral("data/vertan.fdb"))));
    {
        QFile ini(ProgramFile(QStringLiteral("vertan.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[db]\r\nmode=fbembed\r\npath=\\data\\vertan.fdb\r\n");
        QFile program(ProgramFile(QStringLiteral("vertan")));
        QVERIFY(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\n");
    }
    // The program with a 4-FSS report makes its archive copy.
    Tzr_dlgAnswers answers;
    m_main = registerreports::startProgram();
    QTRY_VERIFY(m_main->Activated);
    QVERIFY(zr_dm->Connected);
    registerreports::makeReport[1](1);
    const qint64 report = zr_dm->db.selectValue(QStringLiteral("select NMR from AFSS4")).toLongLong();
    const QString copy = zr_dm->ArchiveDir() + QStringLiteral("/on-read-only");
    QString why;
    QVERIFY2(QDir().mkpath(copy) && Tz_Archive_bk::MakeCopy(copy, &why), qPrintable(why));
    m_main.reset();
    ClearRegistrations();
    QCOMPARE(answers.Seen.size(), 0);

    // The copy's own program, started in its folder on a disk that can only be read.
    const auto before = testkit::treeDigest(copy);
    QString readCopy;
    {
        testkit::ReadOnlyMount ro(copy);
        QVERIFY(ro.readOnly());
        SetProgramDir(copy);
        m_main = registerreports::startProgram();
        QTRY_VERIFY(m_main->Activated);
        QVERIFY(zr_dm->Connected);
        readCopy = zr_dm->ReadOnlyCopy();
        QVERIFY(!readCopy.isEmpty() && !readCopy.startsWith(copy));
        QCOMPARE(answers.Seen.size(), 1);
        QCOMPARE(answers.Seen[0].Text1, QStringLiteral("База данных открыта только для чтения"));
        QVERIFY2(answers.Seen[0].Text2.contains(copy + QStringLiteral("/data/vertan.fdb")), qPrintable(answers.Seen[0].Text2));
        QCOMPARE(answers.Seen[0].Text3, QStringLiteral("Чтобы работать с данными, скопируйте каталог программы ") + copy
                                            + QStringLiteral(" на диск, открытый для записи, и запустите программу оттуда"));
        QVERIFY(m_main->TopItem(1)->isEnabled());
        QVERIFY(m_main->DropDownItem(7, BooksTag::Organisation)->isEnabled());

        // The family's register lists the report; Enter opens it.
        m_main->TopItem(1)->trigger();
        QTRY_VERIFY(m_main->ModuleWindow());
        auto *module = qobject_cast<TModule_mf *>(m_main->ModuleWindow());
        QVERIFY(module);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(module->g));
        QCOMPARE(module->Register()->recordCount(), 1);
        qint64 opened = 0;
        testkit::whenModal([](QWidget *w) { return qobject_cast<TFss4_doc *>(w); }, [&opened](QWidget *w) {
            opened = static_cast<TFss4_doc *>(w)->Prms->GetValue(QStringLiteral("NMR_")).toLongLong();
            testkit::key(w, Qt::Key_Escape);
        });
        QTest::keyClick(module->g, Qt::Key_Return);
        QTRY_COMPARE(testkit::pendingSteps(), 0);
        QCOMPARE(testkit::failedSteps(), 0);
        QCOMPARE(opened, report);

        // Nothing is changed: the engine refuses, said in the program's words.
        QString refused;
        try {
            zr_dm->db.execute(QStringLiteral("update S_OFF set ORG = 'Изменено'"));
        } catch (const std::exception &e) {
            refused = zr_dm->DbErrorText(e);
        }
        QCOMPARE(refused, QStringLiteral("База данных ") + copy
                              + QStringLiteral("/data/vertan.fdb лежит на диске, открытом только для чтения, и открыта "
                                               "только для чтения: изменить в ней ничего нельзя. Чтобы работать с "
                                               "данными, скопируйте каталог программы ")
                              + copy + QStringLiteral(" на диск, открытый для записи, и запустите программу оттуда"));
        m_main.reset();
        ClearRegistrations();
    }
    QCOMPARE(testkit::treeDigest(copy), before);
    // The private copy goes with the program.
    QVERIFY(!QFileInfo::exists(QFileInfo(readCopy).path()));
    m_copy = copy;
}

// The read-only copy goes only into a temp folder no other account can reach into:
// with TMPDIR in another account's folder the start is refused naming TMPDIR, and
// nothing is put there. In the account's own temp folder, a copy's folder that was
// moved aside and replaced by a link before the program ends: nothing the link leads
// to is removed, and the copy itself goes wherever it was moved.
void TestReadOnlyCopy::tempFolderKeptToTheAccount_data()
{
    QTest::addColumn<bool>("theirs");
    QTest::newRow("TMPDIR in another account's folder") << true;
    QTest::newRow("the copy's folder replaced by a link") << false;
}

void TestReadOnlyCopy::tempFolderKeptToTheAccount()
{
    QFETCH(bool, theirs);
    if (m_copy.isEmpty())
        QSKIP("made by archiveCopyOnAReadOnlyDiskIsRead");
    const QByteArray saved = qgetenv("TMPDIR");
    const auto restore = qScopeGuard([&] { qputenv("TMPDIR", saved); });
    QTemporaryDir base;
    QVERIFY(base.isValid());
    QVERIFY(::chmod(QFile::encodeName(base.path()).constData(), 01777) == 0);
    const QString theirFolder = base.filePath(QStringLiteral("theirs"));
    QVERIFY(QDir().mkdir(theirFolder));
    QVERIFY(::chown(QFile::encodeName(theirFolder).constData(), 65534, 65534) == 0);
    // root's own folder, which a link will lead to.
    const QString rootOwn = base.filePath(QStringLiteral("root-own"));
    QVERIFY(QDir().mkdir(rootOwn));
    QVERIFY(::chmod(QFile::encodeName(rootOwn).constData(), 0700) == 0);
    {
        QFile f(rootOwn + QStringLiteral("/vertan.fdb"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("root's own");
    }
    testkit::ReadOnlyMount ro(m_copy);
    QVERIFY(ro.readOnly());
    SetProgramDir(m_copy);
    // Closed before the disk is let go, whatever failed.
    const auto close = qScopeGuard([&] {
        m_main.reset();
        ClearRegistrations();
    });

    if (theirs) {
        qputenv("TMPDIR", QFile::encodeName(theirFolder));
        Tzr_dlgAnswers answers;
        m_main = registerreports::startProgram();
        QTRY_VERIFY(m_main->Activated);
        QVERIFY(!zr_dm->Connected);
        QCOMPARE(answers.Seen.size(), 1);
        const QString said = answers.Seen[0].Text1 + answers.Seen[0].Text2;
        QVERIFY2(said.contains(QStringLiteral("TMPDIR"))
                     && said.contains(QStringLiteral("каталог %1 принадлежит учетной записи").arg(theirFolder)),
                 qPrintable(said));
        m_main.reset();
        ClearRegistrations();
        QCOMPARE(QDir(theirFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        return;
    }

    const QString own = base.filePath(QStringLiteral("own"));
    QVERIFY(QDir().mkdir(own));
    qputenv("TMPDIR", QFile::encodeName(own));
    QString moved;
    {
        Tzr_dlgAnswers answers;
        m_main = registerreports::startProgram();
        QTRY_VERIFY(m_main->Activated);
        QVERIFY(zr_dm->Connected);
        const QString folder = QFileInfo(zr_dm->ReadOnlyCopy()).path();
        QVERIFY2(folder.startsWith(own + QLatin1Char('/')), qPrintable(folder));
        moved = own + QStringLiteral("/moved");
        QVERIFY(QDir().rename(folder, moved));
        QVERIFY(QFile::link(rootOwn, folder));
        m_main.reset();
        ClearRegistrations();
    }
    QVERIFY(QFileInfo(rootOwn + QStringLiteral("/vertan.fdb")).isFile());
    QVERIFY(QFileInfo(moved).isDir());
    QCOMPARE(QDir(moved).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

// Started on a database on a read-only disk (its copy read), then Сервис → Программа
// names a writable database by keys: the copy goes, and a backup, its restore, an
// archive copy and a session taken up after a loss each attach the database the
// settings name, which takes changes and whose organisation the title shows; the
// backup and the archive copy hold that database.
void TestReadOnlyCopy::copyLeftForGoodByTheSettings()
{
    if (::geteuid() != 0)
        QSKIP("a read-only mount is made by the administrator only");
    testkit::resetSteps();
    m_left = std::make_unique<QTemporaryDir>();
    SetProgramDir(m_left->path());
    const QString readOnlyFolder = ProgramFile(QStringLiteral("ro"));
    const QString readOnlyFile = readOnlyFolder + QStringLiteral("/vertan.fdb");
    const QString writable = ProgramFile(QStringLiteral("data/vertan.fdb"));
    for (const char *folder : {"ro", "data", "backup", "archive"})
        QVERIFY(QDir().mkpath(ProgramFile(QLatin1String(folder))));
    const auto withOrg = [](const QString &name, const QString &file, const QString &org) {
        QVERIFY(QFile::copy(testkit::freshDatabase(name), file));
        Database db;
        db.attach(file);
        db.execute(QStringLiteral("update S_OFF set ORG = :ORG"), {{"ORG", org}});
        db.detach();
    };
    withOrg(QStringLiteral("copyleft-ro"), readOnlyFile, QStringLiteral("С диска для чтения"));
    withOrg(QStringLiteral("copyleft-rw"), writable, QStringLiteral("Записываемая"));
    {
        QFile ini(ProgramFile(QStringLiteral("vertan.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(("[db]\r\nmode=fbembed\r\npath=" + readOnlyFile + "\r\n").toUtf8());
        QFile program(ProgramFile(QStringLiteral("vertan")));
        QVERIFY(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\n");
    }
    testkit::ReadOnlyMount ro(readOnlyFolder);
    QVERIFY(ro.readOnly());
    Tzr_dlgAnswers answers;
    RegisterServiceWindows();
    m_main = registerreports::startProgram();
    QTRY_VERIFY(m_main->Activated);
    QVERIFY(zr_dm->Connected);
    const QString copy = zr_dm->ReadOnlyCopy();
    QVERIFY(!copy.isEmpty());

    testkit::when<Tz_Progr_bk>([&writable](Tz_Progr_bk *bk) {
        bk->eDBPath->setFocus(Qt::TabFocusReason);
        bk->eDBPath->selectAll();
        testkit::typeText(bk->eDBPath, writable);
        testkit::key(bk, Qt::Key_Return, Qt::ControlModifier);
    });
    m_main->DropDownItem(8, ServiceTag::Settings)->trigger();
    QTRY_COMPARE(testkit::pendingSteps(), 0);
    QCOMPARE(testkit::failedSteps(), 0);
    QCOMPARE(zr_dm->DbPath, writable);
    QVERIFY(zr_dm->ReadOnlyCopy().isEmpty());
    QVERIFY(!QFileInfo::exists(QFileInfo(copy).path()));

    // Each attach after the settings: the database they name, writable, its title.
    const auto onTheNamedDatabase = [&](const char *after) {
        const QString where = QString::fromLatin1(after);
        QVERIFY2(zr_dm->Connected, qPrintable(where));
        QVERIFY2(zr_dm->DatabaseName() == writable && zr_dm->db.databaseName() == writable,
                 qPrintable(where + QStringLiteral(": ") + zr_dm->db.databaseName()));
        QVERIFY2(m_main->windowTitle().endsWith(QStringLiteral("Записываемая")),
                 qPrintable(where + QStringLiteral(": ") + m_main->windowTitle()));
        QString refused;
        try {
            zr_dm->db.execute(QStringLiteral("update S_OFF set TLF = :T"), {{"T", QString::number(where.size())}});
        } catch (const std::exception &e) {
            refused = zr_dm->DbErrorText(e);
        }
        QVERIFY2(refused.isEmpty(), qPrintable(where + QStringLiteral(": ") + refused));
    };
    onTheNamedDatabase("the settings saved");
    // The organisation a copy the program wrote holds (read from a copy of it, so that
    // the file itself stays as written).
    const auto orgIn = [this](const QString &file) {
        const QString read = m_left->filePath(QStringLiteral("read.fdb"));
        QFile::remove(read);
        if (!QFile::copy(file, read))
            return QStringLiteral("no file ") + file;
        Database db;
        db.attach(read);
        const QString org = db.selectValue(QStringLiteral("select ORG from S_OFF")).toString().trimmed();
        db.detach();
        QFile::remove(read);
        return org;
    };
    {
        Tz_Backup_bk bk;
        bk.show();
        bk.eBackName->setText(QStringLiteral("after-settings"));
        bk.BookSave();
        QVERIFY(bk.Made);
    }
    onTheNamedDatabase("a backup");
    QCOMPARE(orgIn(zr_dm->BackupDir() + QStringLiteral("/after-settings.fdb")), QStringLiteral("Записываемая"));
    {
        Tz_Backup_fm backups(m_main.get());
        backups.FillList();
        QCOMPARE(backups.gList->count(), 1);
        backups.gList->setCurrentRow(0);
        answers.Push(Tzr_dlg::mrYes);
        backups.RestoreBackup();
        QCOMPARE(answers.Seen.last().Text1, QStringLiteral("База данных восстановлена из резервной копии"));
    }
    onTheNamedDatabase("a restore");
    {
        Tz_Archive_bk bk;
        bk.show();
        bk.eArchDir->setText(QStringLiteral("after-settings"));
        bk.BookSave();
        QCOMPARE(answers.Seen.last().Text1, QStringLiteral("Архивная копия программы создана"));
    }
    onTheNamedDatabase("an archive copy");
    QCOMPARE(orgIn(zr_dm->ArchiveDir() + QStringLiteral("/after-settings/data/vertan.fdb")), QStringLiteral("Записываемая"));
    {
        const QVariant own = zr_dm->db.selectValue(QStringLiteral("select CURRENT_CONNECTION from RDB$DATABASE"));
        Database other;
        other.attach(writable);
        other.execute(QStringLiteral("delete from MON$ATTACHMENTS where MON$ATTACHMENT_ID = :ID"), {{"ID", own}});
    }
    QVERIFY_THROWS_EXCEPTION(std::exception, zr_dm->db.selectValue(QStringLiteral("select 1 from RDB$DATABASE")));
    QVERIFY(zr_dm->ReconnectIfLost());
    onTheNamedDatabase("a session taken up after a loss");
    m_main.reset();
    ClearRegistrations();
}

TESTKIT_MAIN(TestReadOnlyCopy)
#include "tst_readonly_copy.moc"
#ifndef Q_MOC_RUN
} }
#endif
