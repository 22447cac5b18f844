// Every file the program writes goes one way (ownfiles: made new in its folder, never
// through a link, its own rights, one rename), found from the sources: no other write
// stands in them, and every function that writes has a case here. Each case writes
// into a folder shared as /tmp is, where another account left links under the names
// the writer works with (the final name and the names earlier versions wrote first):
// no link's target is touched, and the file under the name is the program's own.
// Run as `test_xml_golden tst_own_writes`: the executable that has every family's
// writers.
#include "testkit/goldenxml.h"
#include "testkit/modal.h"
#include "testkit/ownwrites.h"
#include "testkit/testkit.h"

#include "core/appinfo.h"
#include "core/books/z_archive.h"
#include "core/books/z_backup.h"
#include "core/dm.h"
#include "core/inifile.h"
#include "core/pfr700/pfr700_load.h"
#include "core/progfolder.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zr_pp.h"
#include "core/zrexport.h"
#include "core/zrfileutils.h"
#include "core/zrlog.h"
#include "ndfl/ndfl2/andfl2_buf.h"
#include "platform/report/exporter.h"
#include "platform/report/render.h"
#include "platform/report/report.h"
#include "platform/xml/tokenizer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#ifndef Q_MOC_RUN
namespace { namespace tst_own_writes {
#endif

const char *OnePage = R"(<report>
  <page>
    <band height="20"><text w="100" h="10">Бумагин Борис Борисович 112-233-445 95</text></band>
  </page>
</report>)";

// The program's sources (setup's own are tried by its tests).
const QStringList ProgramFolders = {QStringLiteral("app"),  QStringLiteral("core"),        QStringLiteral("platform"),
                                    QStringLiteral("fss4"), QStringLiteral("ndfl"),        QStringLiteral("personified"),
                                    QStringLiteral("rsv"),  QStringLiteral("rsv1")};

// The writes that are no file written: a file set putting back the link that stood
// under a name when a later part failed (a link made anew, never followed).
const QStringList Allowed = {QStringLiteral("core/zrexport.cpp TZRFileSet::Part::putBack")};

// Which case writes through each writer: the writer's function, or its folder for the
// families' exports (every golden row of the family writes through it).
const QMap<QString, QString> CaseOf = {
    {QStringLiteral("core/books/z_archive.cpp Tz_Archive_bk::MakeCopy"), QStringLiteral("archive copy")},
    {QStringLiteral("core/progfolder.cpp MarkArchiveCopy"), QStringLiteral("archive copy")},
    {QStringLiteral("core/zrfileutils.cpp copyFilesOf"), QStringLiteral("archive copy")},
    {QStringLiteral("core/books/z_backup.cpp Tz_Backup_bk::CopyDatabaseFile"), QStringLiteral("backup")},
    {QStringLiteral("core/books/z_backup.cpp Tz_Backup_fm::RestoreFrom"), QStringLiteral("restore")},
    {QStringLiteral("core/books/z_progr_bk.cpp Tz_Progr_bk::WriteSettings"), QStringLiteral("settings")},
    {QStringLiteral("core/zrlog.cpp TZRLog::Add"), QStringLiteral("log")},
    {QStringLiteral("core/pfr700/pfr700_load.cpp WriteLoadLog"), QStringLiteral("load log")},
    {QStringLiteral("ndfl/ndfl2/andfl2_buf.cpp saveLog"), QStringLiteral("2-NDFL load log")},
    {QStringLiteral("core/zr_pp.cpp Tzr_pp::Export"), QStringLiteral("preview")},
    {QStringLiteral("platform/report/exporter.cpp exportToFolder"), QStringLiteral("preview")},
    {QStringLiteral("platform/report/render.cpp writeFileAnew"), QStringLiteral("preview")},
    {QStringLiteral("core/zr_pp.cpp Tzr_pp::EditTemplate"), QStringLiteral("template")},
    {QStringLiteral("platform/xml/tokenizer.cpp TokenizeXmlFile"), QStringLiteral("tokenized file")},
    {QStringLiteral("core/zrexport.cpp CheckExportFolder"), QStringLiteral("exports")},
    {QStringLiteral("core/taxxml.cpp WriteTaxFile"), QStringLiteral("exports")},
    {QStringLiteral("fss4"), QStringLiteral("exports")},
    {QStringLiteral("ndfl"), QStringLiteral("exports")},
    {QStringLiteral("personified"), QStringLiteral("exports")},
    {QStringLiteral("rsv1"), QStringLiteral("exports")},
    // Folders of the account's own in the temp folder: tried by test_keyboard_readonly_copy
    // (the read-only copy) and by the temp-folder case here.
    {QStringLiteral("core/zr_dm.cpp Tzr_dm::MakeReadOnlyCopy"), QStringLiteral("temp folders")},
    {QStringLiteral("core/progfolder.cpp readIdentity"), QStringLiteral("temp folders")},
    {QStringLiteral("platform/report/render.cpp exportXlsx"), QStringLiteral("temp folders")},
};

QString caseOf(const QString &writer)
{
    if (CaseOf.contains(writer))
        return CaseOf.value(writer);
    return CaseOf.value(writer.section(QLatin1Char('/'), 0, 0));
}

// The preview whose template editor the case drives.
struct TemplateEditor : Tzr_pp {
    using Tzr_pp::Tzr_pp;
    using Tzr_pp::EditTemplate;
};

class OwnWritesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyWriteGoesTheOneWay();
    void linksPlantedUnderItsNames_data();
    void linksPlantedUnderItsNames();
    void removalsNeverFollowALink_data();
    void removalsNeverFollowALink();

private:
    QTemporaryDir m_base;
    QString shared(const QString &name) const { return m_base.filePath(QStringLiteral("shared/") + name); }
};

void OwnWritesTest::initTestCase()
{
    KeepNewFilesFromOtherAccounts();
    QVERIFY(m_base.isValid());
    SetProgramDir(m_base.filePath(QStringLiteral("program")));
    QVERIFY(QDir().mkpath(ProgramFile(QStringLiteral("data"))));
    QVERIFY(QDir().mkpath(ProgramFile(QStringLiteral("reports"))));
    QVERIFY(QFile::copy(testkit::freshDatabase(QStringLiteral("ownwrites")), ProgramFile(QStringLiteral("data/vertan.fdb"))));
    {
        QFile program(ProgramFile(QStringLiteral("vertan")));
        QVERIFY(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\n");
        QFile ini(ProgramFile(QStringLiteral("vertan.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[db]\r\nmode=fbembed\r\npath=\\data\\vertan.fdb\r\n");
        QFile t(Tzr_pp::TemplatePath(QStringLiteral("p_own")));
        QVERIFY(t.open(QIODevice::WriteOnly));
        t.write(OnePage);
    }
    new Tzr_dm(qApp);
    {
        Tzr_dlgAnswers answers;
        QVERIFY(zr_dm->ConnectDatabase());
    }
    dm = new Tdm(zr_dm->db, qApp);
}

void OwnWritesTest::cleanupTestCase()
{
    delete dm;
    dm = nullptr;
    delete zr_dm;
}

// Found from the sources: nothing writes but through the rule, and every writer has
// its case below.
void OwnWritesTest::everyWriteGoesTheOneWay()
{
    const testkit::WriteSites sites = testkit::findWriteSites(ProgramFolders, Allowed);
    QVERIFY2(sites.raw.isEmpty(), qPrintable(QStringLiteral("written past the rule:\n") + sites.raw.join(QLatin1Char('\n'))));
    QVERIFY(sites.writers.size() >= 20);
    QStringList caseless;
    for (const QString &w : sites.writers)
        if (caseOf(w).isEmpty())
            caseless << w;
    QVERIFY2(caseless.isEmpty(), qPrintable(QStringLiteral("writers with no case:\n") + caseless.join(QLatin1Char('\n'))));
}

void OwnWritesTest::linksPlantedUnderItsNames_data()
{
    QTest::addColumn<QString>("kase");
    QTest::addColumn<bool>("held");
    QSet<QString> cases;
    for (const QString &c : CaseOf)
        cases.insert(c);
    QStringList sorted(cases.begin(), cases.end());
    sorted.sort();
    for (const QString &c : sorted)
        QTest::newRow(qPrintable(c)) << c << false;
    // The writers that remove what stands under a name and then write the name: the
    // link put back at once (the folder append-only here) is written through unless the
    // file is made new and renamed; the name cannot be taken then, said in words.
    for (const char *c : {"preview", "restore"})
        QTest::newRow(qPrintable(QStringLiteral("%1, links put back at once").arg(QLatin1String(c)))) << QString::fromLatin1(c)
                                                                                                     << true;
}

void OwnWritesTest::linksPlantedUnderItsNames()
{
    QFETCH(QString, kase);
    QFETCH(bool, held);
    if (::geteuid() != 0)
        QSKIP("another account's links are planted by root only");
    QList<std::shared_ptr<testkit::PlantedLinks>> planted;
    QStringList written;   // the files that must be the program's own now
    const auto plant = [&](const QString &folder, const QStringList &names) {
        testkit::PlantedLinks::Options options;
        options.held = held;
        planted << std::make_shared<testkit::PlantedLinks>(folder, names, options);
        return planted.last()->planted();
    };
    if (held) {
        QTemporaryDir probe;
        if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+a"), probe.path()}) != 0)
            QSKIP("no append-only folders on this file system");
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-a"), probe.path()});
    }
    // The links' targets as they were; a held folder let go (its rights can change again).
    const auto victimsUntouched = [&] {
        for (const auto &p : planted)
            QVERIFY2(p->victimsChanged().isEmpty(), qPrintable(p->victimsChanged()));
        planted.clear();
    };

    if (kase == QLatin1String("exports")) {
        // One golden row of each family, into a shared folder holding links under the
        // names it writes (learned from a first write elsewhere).
        QSet<QString> families;
        for (const testkit::GoldenXmlCase &c : testkit::goldenXmlCases()) {
            if (families.contains(c.family + c.form))
                continue;
            families.insert(c.family + c.form);
            QTemporaryDir first;
            QString file;
            c.write(first.path(), file);
            if (QTest::currentTestFailed())
                return;
            const QStringList names = QDir(first.path()).entryList(QDir::Files);
            const QString folder = shared(QStringLiteral("e-otch-") + c.family + c.form);
            QStringList linked;
            for (const QString &n : names)
                linked << n << QStringLiteral(".") + n + QStringLiteral(".part");
            QVERIFY(plant(folder, linked));
            {
                Tzr_dlgAnswers answers;
                QVERIFY(CheckExportFolder(folder, nullptr));
            }
            QString again;
            c.write(folder, again);
            if (QTest::currentTestFailed())
                return;
            for (const QString &n : names)
                written << folder + QLatin1Char('/') + n;
        }
        QVERIFY(families.size() >= 8);
    } else if (kase == QLatin1String("backup")) {
        const QString folder = shared(QStringLiteral("backup"));
        QVERIFY(plant(folder, {QStringLiteral("vertan2019041510.fdb"), QStringLiteral(".vertan2019041510.fdb.part")}));
        QCOMPARE(Tz_Backup_bk::MakeBackup(folder + QStringLiteral("/vertan2019041510.fdb")), QString());
        written << folder + QStringLiteral("/vertan2019041510.fdb");
        QVERIFY(IsProgramBackup(written.last()));
    } else if (kase == QLatin1String("restore")) {
        const QString backup = m_base.filePath(QStringLiteral("restore-from.fdb"));
        QCOMPARE(Tz_Backup_bk::MakeBackup(backup), QString());
        // The database's folder shared, with a link where the restored file was first
        // written.
        const QString data = ProgramFile(QStringLiteral("data"));
        QVERIFY(plant(data, {QStringLiteral("vertan.fdb.restore"), QStringLiteral(".vertan.fdb.part")}));
        Tzr_dlgAnswers answers;
        const QString said = Tz_Backup_fm::RestoreFrom(backup);
        QVERIFY(zr_dm->Connected);
        if (held) {
            // Refused in words, naming the database; nothing went where a link leads.
            QVERIFY2(said.contains(zr_dm->DbFilePath()) && said.contains(QStringLiteral("Не удалось")), qPrintable(said));
            victimsUntouched();
            const QStringList left = QDir(data).entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
            for (const QString &f : left)
                if (f != QLatin1String("vertan.fdb"))
                    QFile::remove(data + QLatin1Char('/') + f);
        } else {
            QCOMPARE(said, QString());
        }
        written << zr_dm->DbFilePath();
        QVERIFY(::chmod(QFile::encodeName(data).constData(), 0770) == 0);
    } else if (kase == QLatin1String("archive copy")) {
        const QString copy = shared(QStringLiteral("archive/copy"));
        QVERIFY(QDir().mkpath(copy + QStringLiteral("/data")));
        QVERIFY(plant(copy, {QStringLiteral("vertan"), QStringLiteral("vertan.ini"), QStringLiteral(".vertan-copy")}));
        QVERIFY(plant(copy + QStringLiteral("/data"), {QStringLiteral("vertan.fdb"), QStringLiteral(".vertan.fdb.part")}));
        QString why;
        {
            Tzr_dlgAnswers answers;
            QVERIFY2(Tz_Archive_bk::MakeCopy(copy, &why), qPrintable(why));
        }
        written << copy + QStringLiteral("/vertan") << copy + QStringLiteral("/vertan.ini")
                << copy + QStringLiteral("/.vertan-copy") << copy + QStringLiteral("/data/vertan.fdb");
    } else if (kase == QLatin1String("settings")) {
        const QString folder = shared(QStringLiteral("settings"));
        QVERIFY(plant(folder, {QStringLiteral("vertan.ini")}));
        TZRIniFile ini(folder + QStringLiteral("/vertan.ini"));
        ini.WriteString(QStringLiteral("db"), QStringLiteral("path"), QStringLiteral("\\data\\vertan.fdb"));
        QString error;
        QVERIFY2(ini.UpdateFile(&error), qPrintable(error));
        written << folder + QStringLiteral("/vertan.ini");
    } else if (kase == QLatin1String("log")) {
        QVERIFY(plant(shared(QStringLiteral("log")), {QStringLiteral("vertan.err")}));
        for (bool keep : {true, false}) {
            TZRLog log;
            log.FileName = QStringLiteral("../shared/log/vertan.err");
            log.AddLog = keep;
            log.AddNoteBlock(QStringLiteral("проверка журнала"));
            QVERIFY(log.Lines().size() > 3);
        }
        written << shared(QStringLiteral("log/vertan.err"));
        QFile f(written.last());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().contains("проверка журнала"));
    } else if (kase == QLatin1String("load log") || kase == QLatin1String("2-NDFL load log")
               || kase == QLatin1String("preview")) {
        // The program's temp folder shared.
        const QString temp = Tzr_dm::TempDir();
        QVERIFY(plant(temp, {QStringLiteral("AVERTAN.log"), QStringLiteral("andfl2.log"), QStringLiteral("report.pdf"),
                             QStringLiteral("report.xlsx"), QStringLiteral("report.odt")}));
        if (kase == QLatin1String("load log")) {
            pfr700::WriteLoadLog(QStringLiteral("строка журнала загрузки"));
            written << pfr700::LoadLogPath();
        } else if (kase == QLatin1String("2-NDFL load log")) {
            TANDFL2_buf buf;
            Tzr_dlgAnswers answers;
            const QString log = temp + QStringLiteral("/andfl2.log");
            QVERIFY(!buf.ImportNdfl2File(m_base.filePath(QStringLiteral("no-such.xml")), Ndfl2LoadTarget{}, false, log));
            written << log;
        } else {
            // The template as the fixture made it (the template case saves what its
            // planted link led to).
            {
                QFile::remove(Tzr_pp::TemplatePath(QStringLiteral("p_own")));
                QFile t(Tzr_pp::TemplatePath(QStringLiteral("p_own")));
                QVERIFY(t.open(QIODevice::WriteOnly) && t.write(OnePage) > 0);
            }
            Tzr_pp pp(nullptr);
            pp.ReportName = QStringLiteral("p_own");
            pp.ShowPreview = false;
            pp.OpenAfterExport = false;
            Tzr_dlgAnswers answers;
            pp.FormShow();
            pp.aPDFExecute();
            pp.aExcelExecute();
            report::Report r;
            r.loadFromText(QString::fromUtf8(OnePage), QStringLiteral("p_own"));
            QVERIFY(r.prepare());
            QVERIFY(plant(shared(QStringLiteral("pdf")), {QStringLiteral("paper.pdf")}));
            if (held) {
                // Each refused in words, naming its file and what stands under its name.
                const QString cause = QStringLiteral("под этим именем стоит ссылка или файл другой учетной записи");
                QStringList said;
                for (const auto &a : answers.Seen)
                    said << a.Text1 + a.Text2;
                QVERIFY2(said.size() == 2, qPrintable(said.join(QLatin1Char('\n'))));
                for (const QString &text : said)
                    QVERIFY2(text.contains(temp + QStringLiteral("/report.")) && text.contains(cause), qPrintable(text));
                for (const auto &write : std::initializer_list<std::function<void()>>{
                         [&] { report::exportToFolder(r.pages(), report::ExportKind::Odt, temp); },
                         [&] { report::exportPdf(r.pages(), shared(QStringLiteral("pdf/paper.pdf"))); }}) {
                    QString refused;
                    try {
                        write();
                    } catch (const std::exception &e) {
                        refused = QString::fromUtf8(e.what());
                    }
                    QVERIFY2(refused.contains(QStringLiteral(" не записан: ") + cause), qPrintable(refused));
                }
                victimsUntouched();
                return;
            }
            QCOMPARE(answers.Seen.size(), 0);
            written << temp + QStringLiteral("/report.pdf") << temp + QStringLiteral("/report.xlsx");
            QCOMPARE(report::exportToFolder(r.pages(), report::ExportKind::Odt, temp), temp + QStringLiteral("/report.odt"));
            written << temp + QStringLiteral("/report.odt");
            report::exportPdf(r.pages(), shared(QStringLiteral("pdf/paper.pdf")));
            written << shared(QStringLiteral("pdf/paper.pdf"));
        }
        victimsUntouched();
        QVERIFY(::chmod(QFile::encodeName(temp).constData(), 0770) == 0);
    } else if (kase == QLatin1String("template")) {
        // The template editor's «Сохранить» in a shared reports folder.
        const QString reports = ProgramFile(QStringLiteral("reports"));
        const QString path = Tzr_pp::TemplatePath(QStringLiteral("p_own"));
        QFile::remove(path);
        QVERIFY(plant(reports, {QFileInfo(path).fileName()}));
        TemplateEditor pp(nullptr);
        testkit::whenModal([](QWidget *w) { return w->findChild<QPushButton *>(QStringLiteral("bSave")) != nullptr; },
                           [](QWidget *w) { w->findChild<QPushButton *>(QStringLiteral("bSave"))->click(); });
        QVERIFY(pp.EditTemplate(path));
        written << path;
        QVERIFY(::chmod(QFile::encodeName(reports).constData(), 0770) == 0);
    } else if (kase == QLatin1String("tokenized file")) {
        const QString folder = shared(QStringLiteral("xml"));
        QVERIFY(plant(folder, {QStringLiteral("lines.txt")}));
        const QString source = m_base.filePath(QStringLiteral("source.xml"));
        {
            QFile f(source);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a><b>1</b></a>");
        }
        QVERIFY(TokenizeXmlFile(source, folder + QStringLiteral("/lines.txt")));
        written << folder + QStringLiteral("/lines.txt");
    } else if (kase == QLatin1String("temp folders")) {
        // A temp folder another account owns is refused, naming TMPDIR; the account's
        // own gets a folder of its alone, gone with its object.
        const QByteArray saved = qgetenv("TMPDIR");
        const auto restore = qScopeGuard([&] { qputenv("TMPDIR", saved); });
        // A backup no list has looked at yet (a file once found a backup is known).
        const QString backup = m_base.filePath(QStringLiteral("unchecked.fdb"));
        QCOMPARE(Tz_Backup_bk::MakeBackup(backup), QString());
        const QString theirs = shared(QStringLiteral("theirs"));
        QVERIFY(QDir().mkpath(theirs));
        QVERIFY(::chown(QFile::encodeName(theirs).constData(), 65534, 65534) == 0);
        qputenv("TMPDIR", QFile::encodeName(theirs));
        {
            ownfiles::OwnTempFolder refused(QStringLiteral("vertan-test"));
            QVERIFY(!refused.isValid());
            QVERIFY2(refused.problem().contains(QStringLiteral("TMPDIR")), qPrintable(refused.problem()));
            QCOMPARE(QDir(theirs).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        }
        // A backup is looked at in a copy of its own in the temp folder: never in such a
        // folder. It is then not taken for a backup, and what is said of it is that it
        // could not be looked at, naming TMPDIR and the way on, not that it is none.
        QVERIFY(!IsProgramBackup(backup));
        const QString said = NotABackupText(backup);
        QVERIFY2(said.startsWith(QStringLiteral("Не удалось проверить, что ") + backup) && said.contains(theirs)
                     && said.contains(QStringLiteral("\nУкажите в переменной окружения TMPDIR")),
                 qPrintable(said));
        QCOMPARE(QDir(theirs).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        qputenv("TMPDIR", saved);
        QVERIFY(IsProgramBackup(backup));
        qputenv("TMPDIR", QFile::encodeName(m_base.path()));
        QString made;
        {
            ownfiles::OwnTempFolder own(QStringLiteral("vertan-test"));
            QVERIFY2(own.isValid(), qPrintable(own.problem()));
            made = own.path();
            struct stat st {};
            QVERIFY(::lstat(QFile::encodeName(made).constData(), &st) == 0);
            QCOMPARE(st.st_mode & 07777, mode_t(0700));
        }
        QVERIFY(!QFileInfo::exists(made));
        return;
    } else {
        QFAIL(qPrintable(QStringLiteral("no case ") + kase));
    }
    QVERIFY(!written.isEmpty());
    for (const auto &p : planted)
        QVERIFY2(p->victimsChanged().isEmpty(), qPrintable(p->victimsChanged()));
    for (const QString &file : written)
        QVERIFY2(testkit::PlantedLinks::notOwn(file).isEmpty(), qPrintable(testkit::PlantedLinks::notOwn(file)));
}

// What the program removes (a folder tree: an archive copy that failed, an archive
// copy deleted by Del) may hold another account's links in its place of the files it
// made: each link goes, never changing what it leads to (a read-only file of root's
// keeps its rights).
void OwnWritesTest::removalsNeverFollowALink_data()
{
    QTest::addColumn<bool>("archiveCopy");
    QTest::newRow("folder tree") << false;
    QTest::newRow("archive copy") << true;
}

void OwnWritesTest::removalsNeverFollowALink()
{
    QFETCH(bool, archiveCopy);
    if (::geteuid() != 0)
        QSKIP("another account's links are planted by root only");
    const QString folder = shared(archiveCopy ? QStringLiteral("archive/removed") : QStringLiteral("removed"));
    QStringList names = {QStringLiteral("data/vertan.fdb")};
    if (archiveCopy) {
        QString why;
        Tzr_dlgAnswers answers;
        QVERIFY2(Tz_Archive_bk::MakeCopy(folder, &why), qPrintable(why));
    } else {
        names << QStringLiteral("vertan.ini") << QStringLiteral("vertan");
    }
    testkit::PlantedLinks::Options options;
    options.mode = 0400;
    QList<std::shared_ptr<testkit::PlantedLinks>> planted;
    for (const QString &name : names) {
        planted << std::make_shared<testkit::PlantedLinks>(folder + QLatin1Char('/') + QFileInfo(name).path(),
                                                           QStringList{QFileInfo(name).fileName()}, options);
        QVERIFY(planted.last()->planted());
    }
    if (archiveCopy) {
        QStringList kept;
        QString why;
        QVERIFY2(DeleteArchiveCopy(folder, &kept, &why), qPrintable(why));
    } else {
        QVERIFY(DeleteFolder(folder));
    }
    QVERIFY(!QFileInfo::exists(folder));
    for (const auto &p : planted)
        QCOMPARE(p->victimsChanged(), QString());
}

#include "tst_own_writes.moc"

#ifndef Q_MOC_RUN
} }
#endif

int ownWritesMain(int argc, char **argv)
{
    tst_own_writes::OwnWritesTest test;
    return QTest::qExec(&test, argc, argv);
}
