// A program folder deep in folders with Cyrillic names, so that the path of its
// database passes 255 bytes (where the engine's monitoring tables stop), and an archive
// copy of it under the longest name "Архивы" accepts: at start and after a reconnection
// a database met read-only is made writable, "Резерв" makes and restores a backup,
// "Архивы" makes an archive copy, which opens as a program of its own and works the
// same, and deletes it. Everything by keys, as the user does it.
#include "testkit/program.h"
#include "core/books/z_archive.h"
#include "core/books/z_backup.h"
#include "core/books/z_service.h"
#include "core/dm.h"
#include "core/families.h"
#include "core/main_fm.h"
#include "core/progfolder.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrfileutils.h"
#include "testkit/modal.h"
#include "testkit/suite.h"
#include "testkit/testkit.h"
#include "testkit/typing.h"
#include <QListWidget>
#include <QScopeGuard>
#include <QThread>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <unistd.h>

#ifndef Q_MOC_RUN
namespace { namespace tst_longpath {
#endif

// A folder below `base` whose database path `folder/data/vertan.fdb` is `atLeast`
// bytes long or longer, and whose 256th byte (the first the engine's 255 cannot keep)
// starts a letter or falls inside one, as `splitLetter` asks.
QString deepFolder(const QString &base, int atLeast, bool splitLetter)
{
    const QString letters = QStringLiteral("Работники_предприятия_и_их_отчеты_в_фонды_");
    for (int pad = 0;; ++pad) {
        QString folder = base + QLatin1Char('/') + QString(pad + 1, QLatin1Char('p'));
        while (QFile::encodeName(folder + QStringLiteral("/data/vertan.fdb")).size() < atLeast)
            folder += QLatin1Char('/') + letters + letters;   // 84 letters, 162 bytes a folder
        const QByteArray path = QFile::encodeName(folder + QStringLiteral("/data/vertan.fdb"));
        const bool split = (uchar(path.at(255)) & 0xC0) == 0x80;
        if (split == splitLetter)
            return folder;
    }
}

// The longest name a folder of the file system takes, in Cyrillic letters (two bytes
// each) and a Latin one to fill the last byte.
QString longestCopyName(const QString &in)
{
    const long limit = ::pathconf(QFile::encodeName(in).constData(), _PC_NAME_MAX);
    QString name(int(limit / 2), QChar(0x0436));   // «ж»
    if (limit % 2)
        name += QLatin1Char('x');
    return name;
}

class TstLongPath : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyServiceWorksAtALongPath_data();
    void everyServiceWorksAtALongPath();

private:
    // The program started in `folder`: its database met read-only is made writable.
    void start(const QString &folder);
    // "Резерв", the name, Ctrl+Enter: a backup; a change; "Резерв", Esc, the backup,
    // Backspace, "Да":
    // the change is gone.
    void backupMadeAndRestored(const QString &name);
    // The program detached, its database set read-only by hand, attached again.
    void readOnlyAfterReconnection();
    // "Архивы", Ins, the name typed, Ctrl+Enter: what the program said.
    QList<Tzr_dlgSeen> makeArchiveCopy(const QString &name);
    void deleteArchiveCopy(const QString &name);
    QString orgName();
    QString dbFile() const { return ProgramFile("data/vertan.fdb"); }
    std::unique_ptr<QTemporaryDir> m_base;
    std::unique_ptr<TMain_fm> m_fm;
};

void TstLongPath::initTestCase()
{
    m_base = std::make_unique<QTemporaryDir>();
    QVERIFY(m_base->isValid());
    ClearRegistrations();
    RegisterServiceWindows();
}

void TstLongPath::cleanupTestCase()
{
    if (zr_dm)
        zr_dm->DisconnectDatabase();
    m_fm.reset();
    ClearRegistrations();
    testkit::useOwnProgramDir();
}

QString TstLongPath::orgName()
{
    dm->qS_OFF.close();
    dm->qS_OFF.open();
    return dm->qS_OFF.fieldByName("ORG")->asString();
}

void TstLongPath::start(const QString &folder)
{
    SetProgramDir(folder);
    testkit::setDatabaseReadOnly(dbFile(), true);
    Tzr_dlgAnswers answers;
    if (!m_fm) {
        m_fm = std::make_unique<TMain_fm>();
        m_fm->FirstActivation();
    } else {
        zr_dm->ReadSettings();
        QVERIFY(zr_dm->ConnectDatabase());
        m_fm->EnableMenu(true);
    }
    QVERIFY(zr_dm->Connected);
    QCOMPARE(answers.Seen.size(), 1);
    QCOMPARE(answers.Seen[0].Text1, QString("База данных переведена в обычный режим"));
    QVERIFY(!zr_dm->db.readOnlyMode());
    QTRY_VERIFY_WITH_TIMEOUT(zr_dm->findChildren<QThread *>().isEmpty(), 20000);
}

void TstLongPath::readOnlyAfterReconnection()
{
    zr_dm->DetachForFileWork();
    testkit::setDatabaseReadOnly(dbFile(), true);
    Tzr_dlgAnswers answers;
    QCOMPARE(zr_dm->Reconnect(), QString());
    QCOMPARE(answers.Seen.size(), 1);
    QCOMPARE(answers.Seen[0].Text1, QString("База данных переведена в обычный режим"));
    zr_dm->db.execute("update S_OFF set ORG = 'Пишется снова'");
    QCOMPARE(orgName(), QString("Пишется снова"));
}

void TstLongPath::backupMadeAndRestored(const QString &name)
{
    zr_dm->db.execute("update S_OFF set ORG = 'ООО Глубокая'");
    QDir().mkpath(zr_dm->BackupDir());
    testkit::resetSteps();
    Tzr_dlgAnswers answers;
    // The dialog opens with "Создать" focused; the name typed, Ctrl+Enter makes the
    // backup, and the list closes.
    testkit::when<Tz_Backup_bk>([name](Tz_Backup_bk *bk) {
        QCOMPARE(QApplication::focusWidget(), bk->bSave);
        bk->eBackName->setFocus(Qt::TabFocusReason);
        bk->eBackName->selectAll();
        testkit::typeText(bk->eBackName, name);
        testkit::key(bk, Qt::Key_Return, Qt::ControlModifier);
    });
    m_fm->DropDownItem(8, 10)->trigger();
    QCOMPARE(testkit::failedSteps(), 0);
    QCOMPARE(testkit::pendingSteps(), 0);
    QCOMPARE(answers.Seen.size(), 1);
    QVERIFY2(answers.Seen[0].Text1 == "Резервная копия данных создана",
             qPrintable(answers.Seen[0].Text1 + " " + answers.Seen[0].Text2));
    const QString made = name + ".fdb";
    QCOMPARE(answers.Seen[0].Text2, made);
    QVERIFY(QFileInfo(zr_dm->BackupDir() + "/" + made).isFile());

    zr_dm->db.execute("update S_OFF set ORG = 'Изменено после копии'");
    QCOMPARE(orgName(), QString("Изменено после копии"));
    answers.Push(Tzr_dlg::mrYes);
    testkit::when<Tz_Backup_bk>([](Tz_Backup_bk *bk) { testkit::key(bk, Qt::Key_Escape); });
    testkit::when<Tz_Backup_fm>([made](Tz_Backup_fm *fm) {
        const QList<QListWidgetItem *> items = fm->gList->findItems(made, Qt::MatchExactly);
        QCOMPARE(items.size(), 1);
        fm->gList->setCurrentItem(items[0]);
        fm->gList->setFocus();
        testkit::key(fm->gList, Qt::Key_Backspace);
        testkit::key(fm->gList, Qt::Key_Escape);
    });
    m_fm->DropDownItem(8, 10)->trigger();
    QCOMPARE(testkit::failedSteps(), 0);
    QCOMPARE(testkit::pendingSteps(), 0);
    QCOMPARE(answers.Seen.size(), 3);
    QVERIFY2(answers.Seen[2].Text1 == "База данных восстановлена из резервной копии",
             qPrintable(answers.Seen[2].Text1 + " " + answers.Seen[2].Text2));
    QVERIFY(zr_dm->Connected);
    QCOMPARE(orgName(), QString("ООО Глубокая"));
    QVERIFY(!zr_dm->db.readOnlyMode());
}

QList<Tzr_dlgSeen> TstLongPath::makeArchiveCopy(const QString &name)
{
    QDir().mkpath(zr_dm->ArchiveDir());
    testkit::resetSteps();
    Tzr_dlgAnswers answers;
    testkit::when<Tz_Archive_fm>([](Tz_Archive_fm *fm) {
        fm->gList->setFocus();
        testkit::key(fm->gList, Qt::Key_Insert);
        testkit::key(fm->gList, Qt::Key_Escape);
    });
    testkit::when<Tz_Archive_bk>([name](Tz_Archive_bk *bk) {
        bk->eArchDir->setFocus(Qt::TabFocusReason);
        bk->eArchDir->selectAll();
        testkit::typeText(bk->eArchDir, name);
        testkit::key(bk, Qt::Key_Return, Qt::ControlModifier);
        if (bk->isVisible())   // refused: the dialog stays until Esc
            testkit::key(bk, Qt::Key_Escape);
    });
    m_fm->DropDownItem(8, 20)->trigger();
    [&] {
        QCOMPARE(testkit::failedSteps(), 0);
        QCOMPARE(testkit::pendingSteps(), 0);
    }();
    return answers.Seen;
}

void TstLongPath::deleteArchiveCopy(const QString &name)
{
    testkit::resetSteps();
    Tzr_dlgAnswers answers;
    answers.Push(Tzr_dlg::mrYes);
    testkit::when<Tz_Archive_fm>([name](Tz_Archive_fm *fm) {
        const QList<QListWidgetItem *> items = fm->gList->findItems(name, Qt::MatchExactly);
        QCOMPARE(items.size(), 1);
        fm->gList->setCurrentItem(items[0]);
        fm->gList->setFocus();
        testkit::key(fm->gList, Qt::Key_Delete);
        QVERIFY(fm->gList->findItems(name, Qt::MatchExactly).isEmpty());
        testkit::key(fm->gList, Qt::Key_Escape);
    });
    m_fm->DropDownItem(8, 20)->trigger();
    QCOMPARE(testkit::failedSteps(), 0);
    QCOMPARE(testkit::pendingSteps(), 0);
    QCOMPARE(answers.Seen.size(), 1);
    QCOMPARE(answers.Seen[0].Text2, QString("Удалить архивную копию программы"));
    QVERIFY(!QFileInfo::exists(zr_dm->ArchiveDir() + "/" + name));
}

void TstLongPath::everyServiceWorksAtALongPath_data()
{
    QTest::addColumn<int>("atLeast");
    QTest::addColumn<bool>("splitLetter");
    QTest::newRow("320 bytes, a whole letter at byte 255") << 320 << false;
    QTest::newRow("330 bytes, byte 255 inside a letter") << 330 << true;
}

void TstLongPath::everyServiceWorksAtALongPath()
{
    QFETCH(int, atLeast);
    QFETCH(bool, splitLetter);
    const QString folder = deepFolder(m_base->path() + "/" + QTest::currentDataTag(), atLeast, splitLetter);
    QVERIFY(QDir().mkpath(folder + "/data"));
    {
        Database db;
        db.create(folder + "/data/vertan.fdb");
        for (const char *script : {"0000_base.sql", "0010_s_off.sql", "9990_version.sql"})
            db.executeScriptFile(testkit::sourceDir() + "/db/schema/" + script);
        db.execute("update S_OFF set ORG = 'ООО Ромашка'");
        db.detach();
    }
    QFile ini(folder + "/vertan.ini");
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[db]\r\nmode=fbembed\r\npath=\\data\\vertan.fdb\r\n");
    ini.close();
    // A program file for the archive copy to carry.
    QFile program(folder + "/vertan");
    QVERIFY(program.open(QIODevice::WriteOnly));
    program.write("#!/bin/sh\n");
    program.close();
    QVERIFY(program.setPermissions(program.permissions() | QFile::ExeOwner));
    const auto back = qScopeGuard([] {
        if (zr_dm)
            zr_dm->DisconnectDatabase();
    });

    start(folder);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(QFile::encodeName(dbFile()).size() >= atLeast);
    readOnlyAfterReconnection();
    if (QTest::currentTestFailed())
        return;
    backupMadeAndRestored("перед копией");
    if (QTest::currentTestFailed())
        return;

    // The longest name "Архивы" accepts gives a copy that works as a program of its own.
    QVERIFY(QDir().mkpath(zr_dm->ArchiveDir()));
    const QString name = longestCopyName(zr_dm->ArchiveDir());
    QCOMPARE(QFile::encodeName(name).size(), qsizetype(::pathconf(QFile::encodeName(zr_dm->ArchiveDir()).constData(),
                                                                  _PC_NAME_MAX)));
    QList<Tzr_dlgSeen> said = makeArchiveCopy(name);
    QCOMPARE(said.size(), 1);
    QVERIFY2(said[0].Text1 == "Архивная копия программы создана", qPrintable(said[0].Text1 + " " + said[0].Text2));
    const QString copy = zr_dm->ArchiveDir() + "/" + name;
    QVERIFY(IsArchiveCopy(copy));
    QVERIFY(QFile::encodeName(copy + "/data/vertan.fdb").size() > atLeast + 255);
    // The backup made above moved into the copy.
    QCOMPARE(QDir(copy + "/backup").entryList({"*.fdb"}, QDir::Files).size(), 1);

    // Opened: the program in the copy's folder, its settings its own.
    zr_dm->DisconnectDatabase();
    start(copy);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(QFileInfo(zr_dm->DbFilePath()).canonicalFilePath(), QFileInfo(copy + "/data/vertan.fdb").canonicalFilePath());
    readOnlyAfterReconnection();
    if (QTest::currentTestFailed())
        return;
    backupMadeAndRestored("в копии");
    if (QTest::currentTestFailed())
        return;
    // The backup moved in with the copy restores as well.
    const QStringList moved = QDir(zr_dm->BackupDir()).entryList({"*.fdb"}, QDir::Files);
    QCOMPARE(moved, QStringList({"в копии.fdb", "перед копией.fdb"}));
    QCOMPARE(Tz_Backup_fm::RestoreFrom(zr_dm->BackupDir() + "/перед копией.fdb"), QString());
    QCOMPARE(orgName(), QString("ООО Глубокая"));
    // "Архивы" of the copy itself.
    said = makeArchiveCopy("копия копии");
    QCOMPARE(said.size(), 1);
    QVERIFY2(said[0].Text1 == "Архивная копия программы создана", qPrintable(said[0].Text1 + " " + said[0].Text2));
    deleteArchiveCopy("копия копии");

    // Back in the program folder: the copy deleted.
    zr_dm->DisconnectDatabase();
    SetProgramDir(folder);
    zr_dm->ReadSettings();
    {
        Tzr_dlgAnswers answers;
        QVERIFY(zr_dm->ConnectDatabase());
    }
    deleteArchiveCopy(name);
}

TESTKIT_MAIN(TstLongPath)
#include "tst_longpath.moc"
#ifndef Q_MOC_RUN
} }
#endif
