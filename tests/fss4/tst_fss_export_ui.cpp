// The 4-FSS export dialog offscreen over stored, formed reports: each edition's
// dialog from the report window's command, "Файл создан" with the file under FNM and
// ".xml"; the refusals listed with nothing written and an older file intact; the
// folder rules (a folder of the settings file inside the program folder, fewer than
// four characters, a missing folder answered "Да" and "Нет", "Каталог НЕ создан"),
// the replace question, and a write failing half-way.
#include "core/appinfo.h"
#include "core/inifile.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "fss4/afss4_dm.h"
#include "fss4/fss_exp.h"
#include "fss4/fss_forms.h"
#include "fsskit.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "testkit/modal.h"
#include "testkit/suite.h"
#include "testkit/testkit.h"
#include "testkit/typing.h"
#include "testkit/xsdcheck.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>

using namespace fsskit;
using testkit::when;

namespace {

// A formed report of period nmp with a title, current in the register.
qint64 formedReport(int nmp, const QString &fnm, const QVariantMap &title = {})
{
    // Integer division leaves the year less 2000: 16203 gives 12 October 2016, and 13202 the same
    // day of 2013.
    const qint64 nmr = newReport(nmp, QDate(2000 + nmp / 1000, 10, 12));
    set(QStringLiteral("AFSS4"), QStringLiteral("NMR"), nmr, {{"FNM", fnm}, {"STS", "*"}});
    // Default title of a report that can be exported. The quotes and the ampersand in ORG are
    // characters that need escaping wherever they reach XML.
    QVariantMap t{{"RFSS", "7701000001"}, {"INN", "7701234567"}, {"ORG", "ООО \"Проба & Ко\""}, {"KL1", 5},
                  {"ADR", "101000,77,,Москва г,,Тверская ул,1,2,3"}, {"FMO", "Петров"}, {"IMO", "Пётр"}, {"OTO", ""}};
    // Inserting into a map replaces the value of an existing key, so a test can spoil a single
    // field: {"INN", ""} empties the INN and leaves the other defaults.
    for (auto it = title.constBegin(); it != title.constEnd(); ++it)
        t.insert(it.key(), it.value());
    set(FssYearOf(FssEditionForPeriod(nmp)).table, QStringLiteral("NMR"), nmr, t);
    // The register is reopened to read the row just stored, then placed on it. This has to be the
    // last step, because exportInto takes the edition from the current row's NMP.
    DataSet *reg = AFSS4_dm->qAFSS4;
    reg->close();
    reg->setParam(QStringLiteral("IND_"), QStringLiteral("DAT"));
    reg->open();
    reg->locate(QStringLiteral("NMR"), nmr);
    return nmr;
}

// The folder is emptied on each call, so a test can compare its whole listing even when data rows
// share one tag, as "all" does. Call it before writing an older file, which it would delete.
QString folderFor(const char *tag)
{
    const QString folder = testkit::tempDir() + QStringLiteral("/e-otch-fss-") + QLatin1String(tag);
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder;
}

// Replaces whatever the file held. A failing QVERIFY leaves this helper alone: the test is marked
// failed, but its caller runs on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that can't be opened reads as empty bytes, the same as an empty file, so the checks
// compare with contents such as "old".
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The export command of the report's edition, the dialog given `folder` and "Создать"
// pressed; the dialog closed with "Отмена" when still open.
void exportInto(const QString &folder, const std::function<void(TFss4_exp *)> &check = {})
{
    // The handler is set before ShowExport is called, and the callers read its results as soon as
    // ShowExport returns. That is why it has to press the buttons itself.
    when<TFss4_exp>([&](TFss4_exp *exp) {
        // Runs before the folder is replaced, so the check sees the dialog as it opened.
        if (check)
            check(exp);
        exp->eEOtchDir->setText(folder);
        exp->aSave->trigger();
        // A failed write leaves the dialog open, as failedWriteLeavesNoFile verifies, while a
        // finished one may have closed it already.
        if (exp->isVisible())
            exp->aCancel->trigger();
    });
    // Relies on the register row that formedReport made current; with no current row there is no
    // period to choose the edition from.
    const FssEdition e = FssEditionForPeriod(AFSS4_dm->qAFSS4->value(QStringLiteral("NMP")));
    FindFssEdition(e)->ShowExport(nullptr);
}

} // namespace

// The tests share one database, one register dataset, the settings file and the writer's failure
// switch. init empties the register and cleanup resets the switch, so each test forms its own
// report and picks its own folder.
class TestFssExportUi : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void everyEditionWritesItsFile_data();
    void everyEditionWritesItsFile();
    void refusedReportWritesNothing();
    void folderTypedByHand();
    void folderOfTheSettings();
    void folderRules();
    void replaceQuestion();
    void failedWriteLeavesNoFile();
    void reportGoneBeforeCreate();
};

// Runs once before the other slots: the helpers use the global AFSS4_dm, and folderOfTheSettings
// uses zr_dm.
void TestFssExportUi::initTestCase()
{
    ensureDataModules();
}

void TestFssExportUi::init()
{
    db().execute(QStringLiteral("delete from AFSS4"));
    testkit::closePopups(true);
}

// QtTest calls this after a failed test too, so the failure set by failedWriteLeavesNoFile can't
// reach the tests that expect a whole file.
void TestFssExportUi::cleanup()
{
    fss::xml::testing::FailAfterElements(0);
}

// The dialog class doesn't follow from the year: 2013 opens TA12FSS4_exp, and 2018 shares
// TA17FSS4_exp and version 0.93 with 2017.
void TestFssExportUi::everyEditionWritesItsFile_data()
{
    QTest::addColumn<int>("nmp");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("version");
    QTest::newRow("2013 half-year") << 13202 << "TA12FSS4_exp" << "0.5";
    QTest::newRow("2014") << 14203 << "TA14FSS4_exp" << "0.6";
    QTest::newRow("2015") << 15203 << "TA15FSS4_exp" << "0.7";
    QTest::newRow("2016 nine months") << 16203 << "TA16FSS4_exp" << "0.9";
    QTest::newRow("2017 nine months") << 17203 << "TA17FSS4_exp" << "0.93";
    QTest::newRow("2018 first quarter") << 18201 << "TA17FSS4_exp" << "0.93";
}

void TestFssExportUi::everyEditionWritesItsFile()
{
    QFETCH(int, nmp);
    QFETCH(QString, dialog);
    QFETCH(QString, version);
    // The "_09" ending is the same for each row, even the first quarter of 2018 (18201 gives
    // 7701000001_2018_09). The dialog must therefore take the name stored in FNM and not build one
    // from the period.
    const QString fnm = QStringLiteral("7701000001_%1_09").arg(2000 + nmp / 1000);
    formedReport(nmp, fnm);
    const QString folder = folderFor("all");
    // Has to exist before the export starts: it records the messages shown, in order, in Seen, and
    // supplies the answers given beforehand with Push.
    Tzr_dlgAnswers answers;
    exportInto(folder, [&](TFss4_exp *exp) {
        QCOMPARE(QString::fromLatin1(exp->metaObject()->className()), dialog);
        QCOMPARE(exp->windowTitle(), QStringLiteral("  Создание файлов электронной отчетности"));
        QCOMPARE(exp->FileName, fnm + QStringLiteral(".xml"));
        // The label ends with a blank that FileName doesn't have.
        QCOMPARE(exp->lFileName->text(), fnm + QStringLiteral(".xml "));
        QCOMPARE(exp->aSave->text(), QStringLiteral("Создать"));
    });
    QVERIFY(!answers.Seen.isEmpty());
    QCOMPARE(answers.Seen.last().Text2, QStringLiteral("Файл создан"));
    // The exact listing, hidden files included, also catches a temporary file left beside the
    // result.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{fnm + QStringLiteral(".xml")});
    const QString path = QDir(folder).filePath(fnm + QStringLiteral(".xml"));
    // Compared as raw bytes: readFile doesn't open in text mode, so the CR LF after the
    // instruction is checked as written.
    QVERIFY(readFile(path).contains("<?F4FORM version=\"" + version.toLatin1() + "\"?>\r\n"));
    const QStringList errors = xsdcheck::parse(path);
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
}

// A folder typed into the folder edit, over the one the dialog proposed, is the one
// written into; the picker's button is not needed.
void TestFssExportUi::folderTypedByHand()
{
    const QString fnm = QStringLiteral("7701000001_2016_09");
    formedReport(16203, fnm);
    const QString proposed = folderFor("proposed");
    const QString typed = folderFor("typed-by-hand");
    Tzr_dlgAnswers answers;
    when<TFss4_exp>([&](TFss4_exp *exp) {
        exp->eEOtchDir->setText(proposed);            // as the settings file would give it
        // The click brings the focus and Ctrl+A selects the proposed path, so the typing replaces
        // it. Without the selection the new path would be inserted into the old one.
        QTest::mouseClick(exp->eEOtchDir, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(QApplication::focusWidget(), exp->eEOtchDir);
        testkit::key(exp, Qt::Key_A, Qt::ControlModifier);
        testkit::typeText(exp->eEOtchDir, typed);
        QCOMPARE(exp->eEOtchDir->text(), typed);
        // Ctrl+Enter does here what triggering aSave does in exportInto, so the file is created
        // from the keyboard alone.
        testkit::key(exp, Qt::Key_Return, Qt::ControlModifier);
        if (exp->isVisible())
            exp->aCancel->trigger();
    });
    FindFssEdition(FssEditionForPeriod(16203))->ShowExport(nullptr);
    QVERIFY(!answers.Seen.isEmpty());
    QCOMPARE(answers.Seen.last().Text2, QStringLiteral("Файл создан"));
    QVERIFY(QFile::exists(QDir(typed).filePath(fnm + QStringLiteral(".xml"))));
    QVERIFY(QDir(proposed).isEmpty());
}

// Every reason listed at once, naming the row; nothing written, the older file intact.
void TestFssExportUi::refusedReportWritesNothing()
{
    const qint64 nmr = formedReport(16203, QStringLiteral("7701000001_2016_09"), {{"INN", ""}});
    // The second reason for refusal: a table 6.1 row with an empty RFSS. It goes into A15FSS4D
    // although the report is of 2016, and the message counts it as row 1.
    db().execute(QStringLiteral("insert into A15FSS4D (NMD, NMR, RFSS, INN, OKVED, T61P05) values (gen_id(NMR_ID, 1), :N, "
                                "'', '7702345678', '52.11', 3)"),
                 {{"N", nmr}});
    const QString folder = folderFor("refused");
    const QString old = QDir(folder).filePath(QStringLiteral("7701000001_2016_09.xml"));
    // The older file has the very name of the export, so a write made before the refusal would
    // show in its contents.
    writeFile(old, "old");
    Tzr_dlgAnswers answers;
    exportInto(folder);
    QVERIFY(!answers.Seen.isEmpty());
    const Tzr_dlgSeen &seen = answers.Seen.last();
    QCOMPARE(seen.Text2, QStringLiteral("= Запрет ="));
    QCOMPARE(seen.Text3, QStringLiteral("Не указан ИНН (исправьте: закройте окно отчета, затем Справочники → Организация, "
                                        "поле «ИНН», затем расформируйте и сформируйте отчет заново)\n"
                                        "Таблица 6.1, строка 1: не указан регистрационный номер в ФСС"));
    QCOMPARE(readFile(old), QByteArray("old"));
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// "\name" in the settings file is a folder inside the program folder; two backslashes
// (a network path) stay as they are.
void TestFssExportUi::folderOfTheSettings()
{
    formedReport(14203, QStringLiteral("7701000001_2014_09"));
    const QString ini = zr_dm->SettingsFilePath();
    // The loop edits the settings file the program itself uses, so its bytes are kept here and
    // written back after the loop.
    const QByteArray saved = readFile(ini);
    // With the C++ escapes undone, the values are \e-otch and \\server\share. The first becomes a
    // path under ProgramDir(), the second //server/share with its slashes turned.
    for (const auto &[value, shown] : QList<QPair<QString, QString>>{
             {QStringLiteral("\\e-otch"), ProgramDir() + QStringLiteral("/e-otch")},
             {QStringLiteral("\\\\server\\share"), QStringLiteral("//server/share")}}) {
        TZRIniFile f(ini);
        f.WriteString(QStringLiteral("e-otch"), QStringLiteral("dir"), value);
        // The value must be in the file before ShowExport, since the dialog takes its proposed
        // folder from there.
        QVERIFY(f.UpdateFile());
        QString seen;
        when<TFss4_exp>([&](TFss4_exp *exp) {
            seen = exp->eEOtchDir->text();
            exp->aCancel->trigger();
        });
        FindFssEdition(FssEdition::A14)->ShowExport(nullptr);
        QCOMPARE(seen, shown);
    }
    writeFile(ini, saved);
}

void TestFssExportUi::folderRules()
{
    formedReport(14203, QStringLiteral("7701000001_2014_09"));
    const QString base = folderFor("rules");
    const QString name = QStringLiteral("7701000001_2014_09.xml");
    {
        Tzr_dlgAnswers answers;
        // Three characters, one short of the least length accepted; the empty text below gets the
        // same message.
        exportInto(QStringLiteral("/tm"));
        QCOMPARE(answers.Seen.last().Text2, QStringLiteral("Неправильно указан каталог"));
    }
    {
        Tzr_dlgAnswers answers;
        exportInto(QString());
        QCOMPARE(answers.Seen.last().Text2, QStringLiteral("Неправильно указан каталог"));
    }
    const QString missing = base + QStringLiteral("/new/deeper");
    {
        Tzr_dlgAnswers answers;
        answers.Push(Tzr_dlg::mrNo);
        exportInto(missing);
        QCOMPARE(answers.Seen.first().Text1, QStringLiteral("Каталог ") + missing + QStringLiteral(" не существует"));
        QCOMPARE(answers.Seen.first().Text2, QStringLiteral("Создать"));
        // The parent is checked, not just the last level: after "Нет" neither "new" nor
        // "new/deeper" may exist.
        QVERIFY(!QFileInfo::exists(base + QStringLiteral("/new")));
    }
    {
        Tzr_dlgAnswers answers;
        // Uses the same path, still missing because the case above created nothing. "Да" makes
        // both levels, and Seen then holds the question, "Каталог создан" at index 1 and "Файл
        // создан" last.
        answers.Push(Tzr_dlg::mrYes);
        exportInto(missing);
        QCOMPARE(answers.Seen.value(1).Text2, QStringLiteral("Каталог создан"));
        QCOMPARE(answers.Seen.last().Text2, QStringLiteral("Файл создан"));
        QVERIFY(QFileInfo::exists(QDir(missing).filePath(name)));
    }
    {
        // Below a plain file no folder can be made (also for root).
        writeFile(base + QStringLiteral("/plain"), "x");
        Tzr_dlgAnswers answers;
        answers.Push(Tzr_dlg::mrYes);
        exportInto(base + QStringLiteral("/plain/sub"));
        QCOMPARE(answers.Seen.last().Text2, QStringLiteral("Каталог НЕ создан"));
    }
}

void TestFssExportUi::replaceQuestion()
{
    formedReport(16203, QStringLiteral("7701000001_2016_09"));
    const QString folder = folderFor("replace");
    const QString path = QDir(folder).filePath(QStringLiteral("7701000001_2016_09.xml"));
    writeFile(path, "old");
    {
        Tzr_dlgAnswers answers;
        answers.Push(Tzr_dlg::mrNo);
        exportInto(folder);
        QCOMPARE(answers.Seen.last().Text2, QStringLiteral("Заменить файл"));
        QCOMPARE(answers.Seen.last().FocusButton, quint8(1));
        QCOMPARE(readFile(path), QByteArray("old"));
    }
    {
        Tzr_dlgAnswers answers;
        // Starts from the "old" file that the "Нет" case left in place, so an XML beginning proves
        // the replacement.
        answers.Push(Tzr_dlg::mrYes);
        exportInto(folder);
        QCOMPARE(answers.Seen.last().Text2, QStringLiteral("Файл создан"));
        QVERIFY(readFile(path).startsWith("<?xml"));
    }
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1);
    // A folder under the file's name: refused at once with its cause, nothing asked.
    QVERIFY(QFile::remove(path) && QDir().mkpath(path + QStringLiteral("/inside")));
    {
        Tzr_dlgAnswers answers;
        exportInto(folder);
        // No answer was pushed, and a single entry shows that the refusal came without the replace
        // question before it.
        QCOMPARE(answers.Seen.size(), 1);
        QCOMPARE(answers.Seen[0].Text2,
                 QStringLiteral("Файл не создан\nФайл %1 не записан: на месте файла стоит каталог").arg(path));
    }
    QVERIFY(QFileInfo(path + QStringLiteral("/inside")).isDir());
}

// A write failing half-way (as a full disk would): the error shown, no file under the
// official name, no temporary left, an older file as it was, the dialog still open.
void TestFssExportUi::failedWriteLeavesNoFile()
{
    formedReport(16203, QStringLiteral("7701000001_2016_09"));
    const QString folder = folderFor("failed");
    const QString path = QDir(folder).filePath(QStringLiteral("7701000001_2016_09.xml"));
    // Stays in force for both exports below, the one into an empty folder and the one over an
    // older file, until cleanup resets it.
    fss::xml::testing::FailAfterElements(2);
    bool open = false;
    {
        Tzr_dlgAnswers answers;
        // exportInto isn't used here because the dialog's visibility has to be read between
        // "Создать" and "Отмена".
        when<TFss4_exp>([&](TFss4_exp *exp) {
            exp->eEOtchDir->setText(folder);
            exp->aSave->trigger();
            open = exp->isVisible();
            exp->aCancel->trigger();
        });
        FindFssEdition(FssEdition::A16)->ShowExport(nullptr);
        QVERIFY(open);
        QVERIFY(answers.Seen.last().Text2 != QStringLiteral("Файл создан"));
        QVERIFY(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
    writeFile(path, "old");
    {
        Tzr_dlgAnswers answers;
        // The replace question comes before the write, so it needs "Да" for the export to reach
        // the failure. The "old" contents surviving that answer show that the file isn't touched
        // until the new one is complete.
        answers.Push(Tzr_dlg::mrYes);
        exportInto(folder);
        QCOMPARE(answers.Seen.first().Text2, QStringLiteral("Заменить файл"));
        QCOMPARE(readFile(path), QByteArray("old"));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("7701000001_2016_09.xml")});
    }
}

// A report deleted from the register (by another user) while its dialog was open:
// "Создать" says so in Russian, writes nothing and leaves the dialog open.
void TestFssExportUi::reportGoneBeforeCreate()
{
    const qint64 nmr = formedReport(16203, QStringLiteral("7701000001_2016_09"));
    const QString folder = folderFor("gone");
    Tzr_dlgAnswers answers;
    bool open = false;
    when<TFss4_exp>([&](TFss4_exp *exp) {
        exp->eEOtchDir->setText(folder);
        // Both rows are deleted through db() while the dialog is open, and the test doesn't reopen
        // qAFSS4, so "Создать" has to discover the loss in the database.
        db().execute(QStringLiteral("delete from %1 where NMR = :N").arg(FssYearOf(FssEdition::A16).table), {{"N", nmr}});
        db().execute(QStringLiteral("delete from AFSS4 where NMR = :N"), {{"N", nmr}});
        exp->aSave->trigger();
        open = exp->isVisible();
        exp->aCancel->trigger();
    });
    FindFssEdition(FssEdition::A16)->ShowExport(nullptr);
    QVERIFY(open);
    QCOMPARE(answers.Seen.size(), 1);
    QCOMPARE(answers.Seen[0].Text2, QStringLiteral("Файл не создан\nЭтого отчета 4-ФСС уже нет в реестре: его удалили "
                                                   "в другом окне или на другом компьютере"));
    QVERIFY(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// The moc include below has to follow the class: a Q_OBJECT class defined in a .cpp file gets its
// meta-object code that way.
TESTKIT_REGISTER(TestFssExportUi)
#include "tst_fss_export_ui.moc"
