// An archive copy on a disk that can only be read (a read-only mount) started as its
// own program: it opens to be read, says so and the way on, lists its family's
// register and opens the report by keys; a change is refused in Russian, the disk is
// left untouched, and its private copy goes with the program.
#include "core/appinfo.h"
#include "core/books/z_archive.h"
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
    void tempFolderKeptToTheAccount_data();
    void tempFolderKeptToTheAccount();

private:
    QString m_copy;   // the archive copy the first test made
    std::unique_ptr<QTemporaryDir> m_prog;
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

TESTKIT_MAIN(TestReadOnlyCopy)
#include "tst_readonly_copy.moc"
#ifndef Q_MOC_RUN
} }
#endif
