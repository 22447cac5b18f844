// What the program keeps is its owner's and group's: after a walk that exports one
// file of each family (the first golden-file row of each) into the program's e-otch
// and one into an export folder set outside the program folder, saves a print as PDF
// and as Excel, makes a backup and an archive copy and writes the log, another
// account reads no file and lists no folder there. Run as `test_xml_golden
// tst_kept_files`: the executable that has every family's writers.
#include "testkit/goldenxml.h"
#include "testkit/testkit.h"

#include "core/appinfo.h"
#include "core/books/z_archive.h"
#include "core/books/z_backup.h"
#include "core/dm.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zr_pp.h"
#include "core/zrexport.h"
#include "core/zrfileutils.h"
#include "core/zrlog.h"
#include "platform/report/exporter.h"
#include "platform/report/report.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#ifndef Q_MOC_RUN
namespace { namespace tst_kept_files {
#endif

// A print of one line: what the preview's PDF and Excel commands save.
const char *OnePage = R"(<report>
  <page>
    <band height="20"><text w="100" h="10">Бумагин Борис Борисович 112-233-445 95</text></band>
  </page>
</report>)";

class KeptFilesTest : public QObject {
    Q_OBJECT
private slots:
    void nothingOpenToAnotherAccount();
    void writtenOverAnotherAccountsFile();
};

void KeptFilesTest::nothingOpenToAnotherAccount()
{
    KeepNewFilesFromOtherAccounts();   // as the program's main does first
    QTemporaryDir base;
    QVERIFY(base.isValid());
    const QString prog = base.filePath(QStringLiteral("program"));
    const QString outside = base.filePath(QStringLiteral("exports"));
    SetProgramDir(prog);
    QVERIFY(QDir().mkpath(ProgramFile(QStringLiteral("data"))));
    QVERIFY(QFile::copy(testkit::freshDatabase(QStringLiteral("kept")), ProgramFile(QStringLiteral("data/vertan.fdb"))));
    {
        QFile program(ProgramFile(QStringLiteral("vertan")));   // what an archive copy carries
        QVERIFY(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\n");
        QVERIFY(program.setPermissions(program.permissions() | QFile::ExeOwner | QFile::ExeGroup));
    }
    {
        QFile ini(ProgramFile(QStringLiteral("vertan.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[db]\r\nmode=fbembed\r\npath=\\data\\vertan.fdb\r\n");
    }

    // One file of each family through its writer, the folder made as the program
    // makes an export folder ("Создать" answered "Да"); the first family's outside.
    QSet<QString> families;
    for (const testkit::GoldenXmlCase &c : testkit::goldenXmlCases()) {
        if (families.contains(c.family))
            continue;
        families.insert(c.family);
        const QString folder = (families.size() == 1 ? outside : ProgramFile(QStringLiteral("e-otch"))) + QLatin1Char('/')
                             + c.family;
        {
            Tzr_dlgAnswers answers;
            answers.Push(Tzr_dlg::mrYes);
            QVERIFY2(CheckExportFolder(folder, nullptr), qPrintable(folder));
        }
        QString file;
        c.write(folder, file);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(QFileInfo(file).isFile() && QFileInfo(file).absolutePath() == QFileInfo(folder).absoluteFilePath(),
                 qPrintable(c.family + QStringLiteral(": ") + file));
    }
    QVERIFY2(families.size() >= 5, qPrintable(QStringList(families.values()).join(QLatin1Char(' '))));

    // The program on its database: a print saved as PDF and Excel, a backup, an
    // archive copy, a line of the log.
    new Tzr_dm(qApp);
    {
        Tzr_dlgAnswers answers;
        QVERIFY(zr_dm->ConnectDatabase());
    }
    dm = new Tdm(zr_dm->db, qApp);
    QVERIFY(QDir().mkpath(ProgramFile(QStringLiteral("reports"))));
    {
        QFile t(Tzr_pp::TemplatePath(QStringLiteral("p_kept")));
        QVERIFY(t.open(QIODevice::WriteOnly));
        t.write(OnePage);
    }
    {
        Tzr_pp pp(nullptr);
        pp.ReportName = QStringLiteral("p_kept");
        pp.ShowPreview = false;
        pp.OpenAfterExport = false;
        pp.FormShow();
        pp.aPDFExecute();
        pp.aExcelExecute();
    }
    QCOMPARE(QDir(ProgramFile(QStringLiteral("temp"))).entryList(QDir::Files),
             QStringList({QStringLiteral("report.pdf"), QStringLiteral("report.xlsx")}));
    QVERIFY(QDir().mkpath(zr_dm->BackupDir()));
    QCOMPARE(Tz_Backup_bk::MakeBackup(zr_dm->BackupDir() + QStringLiteral("/vertan2019041510.fdb")), QString());
    QVERIFY(QDir().mkpath(zr_dm->ArchiveDir()));
    {
        Tzr_dlgAnswers answers;
        Tz_Archive_bk bk;
        bk.show();
        bk.eArchDir->setText(QStringLiteral("vertan_20190415"));
        bk.BookSave();
        QCOMPARE(answers.Seen.size(), 1);
        QCOMPARE(answers.Seen[0].Text1, QStringLiteral("Архивная копия программы создана"));
    }
    MainLog().Add(QStringLiteral("Исключение: проверка журнала"));
    QVERIFY(QFileInfo(ProgramFile(QStringLiteral("vertan.err"))).isFile());
    delete dm;
    dm = nullptr;
    delete zr_dm;

    for (const QString &tree : {prog, outside}) {
        bool tried = false;
        const QStringList open = testkit::openToAnotherAccount(tree, &tried);
        if (!tried)
            QSKIP("another account is tried only by root, through setpriv");
        QVERIFY2(open.isEmpty(), qPrintable(open.join(QLatin1Char('\n'))));
    }
}

// A folder every account may write in (made under umask 000, as a shared exports
// folder is), where another account left a file open to everyone under the name the
// program writes next: one file of each family's writers, and a print saved as PDF,
// Excel and Word. The program's file takes the name, its own, and another account
// reads none of them.
void KeptFilesTest::writtenOverAnotherAccountsFile()
{
    if (::geteuid() != 0)
        QSKIP("another account's file is left there by root only");
    KeepNewFilesFromOtherAccounts();   // as the program's main does first
    QTemporaryDir base;
    QVERIFY(base.isValid());
    const uid_t other = 65534;
    QStringList shared, written;
    const auto sharedFolder = [&](const QString &name) {
        const QString folder = base.filePath(name);
        if (!QDir().mkpath(folder) || ::chmod(QFile::encodeName(folder).constData(), 0777) != 0)
            return QString();
        shared << folder;
        return folder;
    };
    // What the other account leaves under `file`.
    const auto plant = [&](const QString &file) {
        QFile::remove(file);
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly) || f.write("planted") != 7)
            return false;
        f.close();
        const QByteArray name = QFile::encodeName(file);
        return ::chown(name.constData(), other, other) == 0 && ::chmod(name.constData(), 0666) == 0;
    };
    // The file under that name now: the program's, with no right for other accounts.
    const auto own = [&](const QString &file) {
        struct stat st {};
        if (::lstat(QFile::encodeName(file).constData(), &st) != 0)
            return file + QStringLiteral(": нет файла");
        QFile f(file);
        const bool planted = f.open(QIODevice::ReadOnly) && f.readAll() == "planted";
        if (st.st_uid == other || (st.st_mode & 07) || planted)
            return file + QStringLiteral(": владелец %1, права %2%3")
                .arg(st.st_uid)
                .arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'))
                .arg(planted ? QStringLiteral(", прежнее содержимое") : QString());
        written << file;
        return QString();
    };

    QSet<QString> families;
    for (const testkit::GoldenXmlCase &c : testkit::goldenXmlCases()) {
        if (families.contains(c.family))
            continue;
        families.insert(c.family);
        const QString folder = sharedFolder(c.family);
        QVERIFY(!folder.isEmpty());
        QString file, again;
        c.write(folder, file);   // the name it writes
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(plant(file), qPrintable(file));
        c.write(folder, again);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(again, file);
        const QString wrong = own(file);
        QVERIFY2(wrong.isEmpty(), qPrintable(c.family + QStringLiteral(": ") + wrong));
    }
    QVERIFY2(families.size() >= 5, qPrintable(QStringList(families.values()).join(QLatin1Char(' '))));

    // The preview's PDF, Excel and Word commands.
    report::Report r;
    r.loadFromText(QString::fromUtf8(OnePage), QStringLiteral("p_kept"));
    QVERIFY(r.prepare());
    const QString temp = sharedFolder(QStringLiteral("temp"));
    QVERIFY(!temp.isEmpty());
    for (report::ExportKind k : {report::ExportKind::Pdf, report::ExportKind::Xlsx, report::ExportKind::Odt}) {
        const QString file = QDir(temp).filePath(report::exportFileName(k));
        QVERIFY2(plant(file), qPrintable(file));
        QCOMPARE(report::exportToFolder(r.pages(), k, temp), file);
        const QString wrong = own(file);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }
    QCOMPARE(QDir(temp).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 3);

    // Tried as that account: the shared folders are open to it by their maker's will,
    // and nothing the program wrote in them.
    bool tried = false;
    QStringList open = testkit::openToAnotherAccount(base.path(), &tried);
    if (!tried)
        QSKIP("another account is tried only by root, through setpriv");
    for (const QString &folder : shared)
        open.removeAll(folder);
    QVERIFY2(open.isEmpty(), qPrintable(open.join(QLatin1Char('\n'))));
    QVERIFY(written.size() >= 8);
}

#include "tst_kept_files.moc"

#ifndef Q_MOC_RUN
} }
#endif

int keptFilesMain(int argc, char **argv)
{
    tst_kept_files::KeptFilesTest test;
    return QTest::qExec(&test, argc, argv);
}
