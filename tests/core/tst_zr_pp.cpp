// The print preview window over report templates: loading by name, the message for
// a missing or bad template, SetupReport and the cleared variables, page counting
// without display, several templates in one set of pages, actions, keys, exports
// into the temp folder, printing, the template editor, and the server's time from
// the templates' data module.
#include "core/appinfo.h"
#include "core/pp_dm.h"
#include "core/zr_dlg.h"
#include "core/zr_pp.h"
#include "core/zrlog.h"
#include "platform/db/database.h"
#include "platform/report/previewwidget.h"
#include "testkit/folders.h"
#include "testkit/modal.h"
#include "testkit/suite.h"
#include "testkit/testkit.h"
#include "testkit/typing.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QWheelEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QTextCursor>
#include <QToolButton>
#include <QTest>

#include <unistd.h>

namespace {

// Three bands of 100 mm on an A4 page with 10 mm margins: two pages, plus the digit
// boxes of the variable N.
const char *ThreePages = R"(<report>
  <page>
    <band height="100"><text w="100" h="10">[TITLE]</text></band>
    <band height="100"><text w="100" h="10">второй</text></band>
    <band height="100"><text w="100" h="10">третий [ZRPage010(N)][zrpage001(N)]</text></band>
  </page>
</report>)";

// Puts a template where Tzr_pp looks it up by name. The folder is made first, since QFile::open
// creates no directories. An existing template of that name is replaced, and a failure ends the
// whole program, because the checks after it would mean nothing.
void writeTemplate(const QString &name, const QByteArray &text)
{
    QDir().mkpath(ProgramFile("reports"));
    QFile f(Tzr_pp::TemplatePath(name));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write the template");
    f.write(text);
}

// Gives the texts of one prepared page in the order the report holds them, leaving out items of
// other kinds. The page counts from 0 and must be below PageCount().
QStringList pageTexts(const report::Report &r, int page)
{
    QStringList out;
    for (const report::PageItem &it : r.pages().at(page).items)
        if (it.kind == report::PageItem::Text)
            out << it.text;
    return out;
}

// A preview with fixed values and no printer dialog. It notes what SetupReport finds and how often
// it runs, so the tests can check the order of a showing from outside.
class TestPp : public Tzr_pp {
public:
    using Tzr_pp::Tzr_pp;
    QStringList variablesAtSetup;
    int setups = 0;
    // Path of the PDF that stands in for the printer. It must be set before aPrnExecute, which
    // reaches ChoosePrinter.
    QString printTo;
    void SetupReport() override
    {
        ++setups;
        // Taken before N is set below, so a name in this list can only be left over from before
        // the showing.
        variablesAtSetup = Variables->names();
        // The two values go different ways: TITLE is a script value the template prints as
        // [TITLE], while N is a report variable whose expression is handed to the page-digit
        // functions.
        Script->set(QStringLiteral("TITLE"), QStringLiteral("Заголовок"));
        Variables->setExpression(QStringLiteral("N"), QStringLiteral("42"));
    }

protected:
    bool ChoosePrinter(QPrinter &printer) override
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printTo);
        // True tells the caller that a printer was chosen, so printing goes on without a question.
        return true;
    }
};

// A preview that asks for the printer as the program does.
class PrinterPp : public TestPp {
public:
    using TestPp::TestPp;

protected:
    // The qualified call goes past the PDF override in TestPp to the real dialog, while
    // SetupReport and its values stay those of TestPp.
    bool ChoosePrinter(QPrinter &printer) override { return Tzr_pp::ChoosePrinter(printer); }
};

// Several templates in one set of pages, put together in the constructor.
class TestCustomPp : public Tzr_pp {
public:
    // Builds the set by hand: the first pack is p_head and three p_doc, the second p_head and one
    // p_doc. With the two pages of p_head that makes 2 + 3 + 2 + 1 = 8 pages. Both templates must
    // be written before the object is made.
    explicit TestCustomPp(QWidget *owner) : Tzr_pp(owner)
    {
        CustomReport = true;
        frxReport.clearPages();
        for (int pack = 1; pack <= 2; ++pack) {
            LoadAndAppend(QStringLiteral("p_head"));
            for (int doc = 1; doc <= (pack == 1 ? 3 : 1); ++doc)
                LoadAndAppend(QStringLiteral("p_doc"));
        }
        LoadAndAppend(QStringLiteral("p_missing"));     // no file: said, nothing appended
    }
    // The appended templates use nothing but Page#, so there are no values to set.
    void SetupReport() override {}
};

} // namespace

// The program folder is moved into m_dir for the whole run, so templates and exports stay out of a
// real installation. p_three is written once and shared by the tests; the others write their own
// templates.
class TestZrPp : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    // Qt Test calls initTestCase once before the tests and init before each test function and each
    // of its data rows. A slot ending in _data supplies the rows of the test it is named after.
    void initTestCase();
    void init();

    void missingTemplate();
    void badTemplate();
    void countsPagesWithoutDisplay();
    void shownModallyWithKeys();
    void actionsCaptionsAndShortcuts_data();
    void actionsCaptionsAndShortcuts();
    void keysActInTheShownWindow_data();
    void keysActInTheShownWindow();
    void userFunction_data();
    void userFunction();
    void exportsIntoTempFolder();
    void exportWithoutProgramSaysWhere_data();
    void exportWithoutProgramSaysWhere();
    void exportSaysWhenNothingOpens_data();
    void exportSaysWhenNothingOpens();
    void exportOnAFullDisk_data();
    void exportOnAFullDisk();
    void toolButtonsShowPictures();
    void previewFillsTheScreen();
    void printsThePreparedPages();
    void printDialogInRussian();
    void customReportAppendsTemplates();
    void templateEditorReprepares();
    void serverTimeOfTheShowing();
};

void TestZrPp::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Has to come before the first writeTemplate, which builds its path from the program folder.
    SetProgramDir(m_dir.path());
    writeTemplate(QStringLiteral("p_three"), ThreePages);
}

void TestZrPp::init()
{
    // Several tests compare the whole file list of the temp folder, so exports of an earlier test
    // or row must be gone. The templates lie in another folder and stay.
    QDir(ProgramFile("temp")).removeRecursively();
}

void TestZrPp::missingTemplate()
{
    // Must exist before FormShow: it takes the message and keeps its texts in Seen, so that no
    // dialog waits for a user.
    Tzr_dlgAnswers answers;
    TestPp pp(nullptr);
    pp.ReportName = QStringLiteral("p_nosuch");
    pp.ShowPreview = false;
    pp.FormShow();
    QCOMPARE(answers.Seen.size(), 1);
    QCOMPARE(answers.Seen[0].Text1, QString());
    QCOMPARE(answers.Seen[0].Text2, QStringLiteral("Файл отчета не найден."));
    // The message gives the report's name as it was set, without folder or extension.
    QCOMPARE(answers.Seen[0].Text3, QStringLiteral("p_nosuch"));
    QCOMPARE(pp.setups, 1);             // the run goes on with an empty report
    QCOMPARE(pp.PageCount(), 0);
}

void TestZrPp::badTemplate()
{
    // The line breaks matter: <txt/>, which is no element of a template, stands on the fourth
    // line, and the message must point there.
    writeTemplate(QStringLiteral("p_broken"), "<report>\n<page>\n<band height='5'>\n<txt/>\n</band></page></report>");
    Tzr_dlgAnswers answers;
    TestPp pp(nullptr);
    pp.ReportName = QStringLiteral("p_broken");
    pp.ShowPreview = false;
    pp.FormShow();
    QCOMPARE(answers.Seen.size(), 1);
    // The three texts are joined because the check is about the file and the line being named, not
    // about which part of the dialog holds them.
    const QString msg = answers.Seen[0].Text1 + answers.Seen[0].Text2 + answers.Seen[0].Text3;
    QVERIFY2(msg.contains(Tzr_pp::TemplatePath("p_broken") + QStringLiteral(", строка 4")), qPrintable(msg));
    QCOMPARE(pp.PageCount(), 0);
}

void TestZrPp::countsPagesWithoutDisplay()
{
    TestPp pp(nullptr);
    pp.ReportName = QStringLiteral("p_three");
    pp.ShowPreview = false;
    // A variable set before the showing. FormShow must drop it, or it would turn up in
    // variablesAtSetup.
    pp.Variables->setExpression(QStringLiteral("STALE"), QStringLiteral("1"));
    pp.FormShow();
    QVERIFY(!pp.isVisible());
    // isVisible() would be false for any child of a window that is not shown. isVisibleTo(&pp)
    // asks whether the preview would appear together with its window, so it tests the preview's
    // own state.
    QVERIFY(!pp.frxPreview->isVisibleTo(&pp));
    QCOMPARE(pp.setups, 1);
    QCOMPARE(pp.variablesAtSetup, QStringList());       // cleared before SetupReport
    // An A4 page less its margins leaves 297 - 20 = 277 mm. Two bands take 200, the third would
    // need 300 and moves to the second page.
    QCOMPARE(pp.PageCount(), 2);
    QCOMPARE(pageTexts(pp.frxReport, 0), (QStringList{"Заголовок", "второй"}));
    // N is 42: ZRPage010 gives its tens digit "4" and zrpage001 its last digit "2". The second
    // name is in lower case in the template and is found all the same.
    QCOMPARE(pageTexts(pp.frxReport, 1), (QStringList{"третий 42"}));
    QCOMPARE(pp.windowTitle(), QStringLiteral("  Предварительный просмотр"));
    QVERIFY(!pp.aHTML->isVisible() && !pp.aHTML->isEnabled());
}

void TestZrPp::shownModallyWithKeys()
{
    TestPp pp(nullptr);
    pp.ReportName = QStringLiteral("p_three");
    // Results are gathered here and compared after exec(). A failing QCOMPARE inside the lambda
    // would only leave the lambda, skip the closing Escape and keep exec() waiting.
    int currentAtEnd = 0, currentAtHome = 0, pagesSeen = 0, wheelMoved = 0, thumbnails = 0, chosenAtEnd = -1;
    int shownByThumbnail = 0;
    // The zero timer fires once exec() runs its event loop, so the steps meet the window already
    // shown.
    QTimer::singleShot(0, &pp, [&] {
        pagesSeen = pp.frxPreview->pageCount();
        // The pages in small beside the preview, the preview's page chosen among them;
        // a click on one shows that page.
        thumbnails = pp.frxThumbnails->isVisible() ? pp.frxThumbnails->count() : -1;
        pp.frxPreview->lastPage();
        // Rows of the page list count from 0 and pages of the preview from 1: the last of two
        // pages is row 1 and page 2.
        chosenAtEnd = pp.frxThumbnails->currentRow();
        pp.frxThumbnails->setCurrentRow(0);
        shownByThumbnail = pp.frxPreview->currentPage();
        pp.frxPreview->setFocus();
        QTest::keyClick(pp.frxPreview, Qt::Key_End);
        currentAtEnd = pp.frxPreview->currentPage();
        QTest::keyClick(pp.frxPreview, Qt::Key_Home);
        currentAtHome = pp.frxPreview->currentPage();
        QTest::keyClick(pp.frxPreview, Qt::Key_PageDown);
        // The wheel scrolls by its delta: down is towards the end.
        pp.frxPreview->setZoom(1.0);
        // Starts the scroll bar from the top, so that its value after the wheel event is the
        // distance moved.
        pp.frxPreview->firstPage();
        const QPoint at = pp.frxPreview->viewport()->rect().center();
        // An angle delta of -120 is one notch of a common wheel, turned down. The empty pixel
        // delta leaves the angle as the only measure, and the bar must then stand at 120.
        QWheelEvent down(at, pp.frxPreview->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(pp.frxPreview->viewport(), &down);
        wheelMoved = pp.frxPreview->verticalScrollBar()->value();
        // Leaves the preview on page 2 before closing, so the check after exec() can see that the
        // page survives the end of the dialog.
        pp.frxPreview->lastPage();
        QTest::keyClick(&pp, Qt::Key_Escape);
    });
    pp.exec();
    QCOMPARE(pagesSeen, 2);
    QCOMPARE(thumbnails, 2);
    QCOMPARE(chosenAtEnd, 1);
    QCOMPARE(shownByThumbnail, 1);
    QCOMPARE(currentAtEnd, 2);
    QCOMPARE(currentAtHome, 1);
    QCOMPARE(wheelMoved, 120);
    QCOMPARE(pp.frxPreview->currentPage(), 2);
    // The window is closed by now, so visibility is again asked relative to it.
    QVERIFY(pp.frxPreview->isVisibleTo(&pp));
    QCOMPARE(pp.setups, 1);
    QVERIFY(!pp.tbHTML->isVisibleTo(&pp));
    QCOMPARE(pp.tbPDF->text(), QStringLiteral("Экспорт в PDF"));
    // The zoom actions through their buttons; the least zoom is kept.
    pp.tbZoomDefault->click();
    QCOMPARE(pp.frxPreview->zoom(), 1.0);
    // More clicks than it takes to get down to MinZoom. Those past it must change nothing, so one
    // click on plus afterwards starts from exactly MinZoom and arrives at 0.45.
    for (int i = 0; i < 10; ++i)
        pp.tbZoomMinus->click();
    QCOMPARE(pp.frxPreview->zoom(), report::PreviewWidget::MinZoom);
    pp.tbZoomPlus->click();
    // Compared with a tolerance, as decimal zoom steps are not exact in a double.
    QVERIFY(qAbs(pp.frxPreview->zoom() - 0.45) < 1e-9);
}

// An empty key sequence means the action must have no shortcut. The zoom keys carry
// KeypadModifier, which makes them differ from plain plus and minus.
void TestZrPp::actionsCaptionsAndShortcuts_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::newRow("aEsc") << "aEsc" << "" << QKeySequence(Qt::Key_Escape);
    QTest::newRow("aPrn") << "aPrn" << "Печать" << QKeySequence(Qt::CTRL | Qt::Key_P);
    QTest::newRow("aZoomDefault") << "aZoomDefault" << "Реальный размер" << QKeySequence();
    QTest::newRow("aZoomPageWidth") << "aZoomPageWidth" << "По ширине" << QKeySequence();
    QTest::newRow("aZoomPageWhole") << "aZoomPageWhole" << "По высоте" << QKeySequence();
    QTest::newRow("aZoomPlus") << "aZoomPlus" << "Увеличить" << QKeySequence(Qt::KeypadModifier | Qt::Key_Plus);
    QTest::newRow("aZoomMinus") << "aZoomMinus" << "Уменьшить" << QKeySequence(Qt::KeypadModifier | Qt::Key_Minus);
    QTest::newRow("aWord") << "aWord" << "Экспорт в Word" << QKeySequence(Qt::ALT | Qt::Key_W);
    QTest::newRow("aExcel") << "aExcel" << "Экспорт в Excel" << QKeySequence(Qt::ALT | Qt::Key_X);
    QTest::newRow("aPDF") << "aPDF" << "Экспорт в PDF" << QKeySequence(Qt::ALT | Qt::Key_P);
    QTest::newRow("aHTML") << "aHTML" << "Экспорт в HTML" << QKeySequence(Qt::ALT | Qt::Key_H);
    QTest::newRow("aDesign") << "aDesign" << "Редактор" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::ALT | Qt::Key_Return);
}

void TestZrPp::actionsCaptionsAndShortcuts()
{
    QFETCH(QString, action);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, shortcut);
    TestPp pp(nullptr);
    pp.ReportName = QStringLiteral("p_three");
    pp.ShowPreview = false;
    pp.FormShow();
    pp.FormShow();                      // bound on every showing, handlers once
    auto *a = pp.findChild<QAction *>(action);
    QVERIFY(a);
    QCOMPARE(a->text(), caption);
    // For aEsc, which has no caption, the tool tip is compared with itself, so that row asks
    // nothing of it.
    QCOMPARE(a->toolTip(), caption.isEmpty() ? a->toolTip() : caption);
    QCOMPARE(a->shortcut(), shortcut);
}

// Keys and modifiers travel as int and are turned back into their Qt types in the test. Each row
// gives both results, zoom and files, so a key that also did the other thing would be noticed.
void TestZrPp::keysActInTheShownWindow_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mods");
    QTest::addColumn<bool>("inThumbnails");  // the keyboard in the page list, not the pages
    QTest::addColumn<double>("zoom");        // after the key, from 1.0
    QTest::addColumn<QStringList>("files");  // in the temp folder afterwards
    const QStringList none;
    const int plus = Qt::Key_Plus, minus = Qt::Key_Minus, pad = Qt::KeypadModifier, alt = Qt::AltModifier;
    // One step is 0.2 either way from 1.0, and it must be the same with the keyboard in the page
    // list.
    QTest::newRow("numeric-pad +") << plus << pad << false << 1.2 << none;
    QTest::newRow("numeric-pad -") << minus << pad << false << 0.8 << none;
    QTest::newRow("numeric-pad +, page list") << plus << pad << true << 1.2 << none;
    QTest::newRow("numeric-pad -, page list") << minus << pad << true << 0.8 << none;
    // The exported file is called "report" whatever the template's name, here p_three. The Word
    // export writes an .odt file.
    QTest::newRow("Alt+W") << int(Qt::Key_W) << alt << false << 1.0 << QStringList{"report.odt"};
    QTest::newRow("Alt+X") << int(Qt::Key_X) << alt << false << 1.0 << QStringList{"report.xlsx"};
    QTest::newRow("Alt+P") << int(Qt::Key_P) << alt << false << 1.0 << QStringList{"report.pdf"};
    // No HTML export is offered, by key either.
    QTest::newRow("Alt+H") << int(Qt::Key_H) << alt << false << 1.0 << none;
}

// The window's keys pressed as a keyboard gives them, in the preview as shown.
void TestZrPp::keysActInTheShownWindow()
{
    QFETCH(int, key);
    QFETCH(int, mods);
    QFETCH(bool, inThumbnails);
    QFETCH(double, zoom);
    QFETCH(QStringList, files);
    TestPp pp(nullptr);
    // Keeps an export from starting another program on the test machine.
    pp.OpenAfterExport = false;
    pp.ReportName = QStringLiteral("p_three");
    double zoomAfter = 0;
    QTimer::singleShot(0, &pp, [&] {
        // Shortcuts act only in the active window, so this comes before the first key.
        testkit::activate(&pp);
        pp.frxPreview->setZoom(1.0);
        // The cast gives both branches of the conditional one type; the compiler would not find it
        // from two unrelated widget classes.
        QWidget *focus = inThumbnails ? static_cast<QWidget *>(pp.frxThumbnails) : pp.frxPreview;
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key(key), Qt::KeyboardModifiers(mods));
        // Read before Escape ends the dialog, and checked only after exec() has returned.
        zoomAfter = pp.frxPreview->zoom();
        QTest::keyClick(focus, Qt::Key_Escape);
    });
    pp.exec();
    QVERIFY2(qAbs(zoomAfter - zoom) < 1e-9, qPrintable(QString::number(zoomAfter)));
    // For the rows without an export init has removed the folder, and the list of a folder that
    // does not exist is empty, as expected.
    QCOMPARE(QDir(ProgramFile("temp")).entryList(QDir::Files), files);
}

void TestZrPp::userFunction_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("n");
    QTest::addColumn<QVariant>("answer");
    // The functions give one decimal digit as text. For 1234567 the last digit is "7", and
    // zrpage001000 takes the thousands digit: 1234567 / 1000 = 1234, so "4".
    QTest::newRow("ZRPage001") << "ZRPage001" << qint64(1234567) << QVariant("7");
    QTest::newRow("zrpage001000") << "zrpage001000" << qint64(1234567) << QVariant("4");
    // 5 has no tens digit, and the answer is "0" rather than an empty text.
    QTest::newRow("ZRPAGE010") << "ZRPAGE010" << qint64(5) << QVariant("0");
    // The invalid QVariant stands for both halves of the refusal: the function returns false and
    // leaves the result untouched.
    QTest::newRow("unknown") << "ZRPage002" << qint64(5) << QVariant();
}

void TestZrPp::userFunction()
{
    QFETCH(QString, name);
    QFETCH(qint64, n);
    QFETCH(QVariant, answer);
    QVariant result;
    // A valid expected answer also means that the name must be recognised, so one column serves
    // for the return value and the result.
    QCOMPARE(Tzr_pp::frxReportUserFunction(name, {n}, result), answer.isValid());
    QCOMPARE(result, answer);
}

void TestZrPp::exportsIntoTempFolder()
{
    TestPp pp(nullptr);
    pp.OpenAfterExport = false;
    pp.ReportName = QStringLiteral("p_three");
    pp.ShowPreview = false;
    pp.FormShow();
    const QDir temp(ProgramFile("temp"));
    pp.aWordExecute();
    QVERIFY(temp.exists("report.odt"));
    // The time of the first export, against which the second is shown to have really written the
    // file anew.
    const QDateTime first = QFileInfo(temp.filePath("report.odt")).lastModified();
    QFile::setPermissions(temp.filePath("report.odt"), QFileDevice::ReadOwner);   // an old read-only copy
    // Lets the clock move on, so that the two file times can differ.
    QTest::qWait(20);
    {
        Tzr_dlgAnswers answers;
        pp.aWordExecute();          // the second export replaces the first, no question
        QCOMPARE(answers.Seen.size(), 0);
    }
    QVERIFY(QFileInfo(temp.filePath("report.odt")).lastModified() > first);
    pp.aExcelExecute();
    pp.aPDFExecute();
    // entryList sorts by name, so the order does not depend on that of the exports. Comparing the
    // whole list also shows that no working file stays behind.
    QCOMPARE(temp.entryList(QDir::Files), (QStringList{"report.odt", "report.pdf", "report.xlsx"}));
    QProcess pt;
    // pdftotext has to be installed; "-" sends the text to standard output. If it cannot start,
    // waitForFinished returns false and the test fails there.
    pt.start(QStringLiteral("pdftotext"), {temp.filePath("report.pdf"), QStringLiteral("-")});
    QVERIFY(pt.waitForFinished(20000));
    const QString text = QString::fromUtf8(pt.readAllStandardOutput());
    // Finding the words shows that the PDF holds real text with its Cyrillic letters readable, not
    // a picture of the page.
    QVERIFY(text.contains(QStringLiteral("Заголовок")) && text.contains(QStringLiteral("третий 42")));
}

// The column opened is what the replaced opener answers: false plays a machine with no program for
// the file.
void TestZrPp::exportWithoutProgramSaysWhere_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("opened");
    QTest::newRow("pdf, no program") << "aPDF" << "report.pdf" << false;
    QTest::newRow("word, no program") << "aWord" << "report.odt" << false;
    QTest::newRow("excel, no program") << "aExcel" << "report.xlsx" << false;
    QTest::newRow("pdf, opened") << "aPDF" << "report.pdf" << true;
}

void TestZrPp::exportWithoutProgramSaysWhere()
{
    QFETCH(QString, action);
    QFETCH(QString, file);
    QFETCH(bool, opened);
    QStringList asked;
    // OpenFile is static, shared by all previews, and this lambda refers to locals of the test. It
    // must therefore be taken back before the test ends.
    Tzr_pp::OpenFile = [&](const QString &path) {
        asked << path;
        return opened;
    };
    // The destructor clears the hook also when a failing check returns early. As reset is declared
    // after asked, it is destroyed first, so the hook never outlives the list it writes to.
    struct Reset {
        ~Reset() { Tzr_pp::OpenFile = nullptr; }
    } reset;
    TestPp pp(nullptr);
    pp.ReportName = QStringLiteral("p_three");
    pp.ShowPreview = false;
    pp.FormShow();
    Tzr_dlgAnswers answers;
    // The action is triggered directly, since the window is not shown and would get no shortcut.
    pp.findChild<QAction *>(action)->trigger();
    const QString path = QDir(ProgramFile("temp")).filePath(file);
    QVERIFY(QFileInfo::exists(path));
    // One element means the opener was asked exactly once, with the full path.
    QCOMPARE(asked, QStringList{path});
    if (opened) {
        QCOMPARE(answers.Seen.size(), 0);
        return;
    }
    // The user is told where the file lies instead of nothing happening.
    QCOMPARE(answers.Seen.size(), 1);
    QCOMPARE(answers.Seen[0].Mode, quint8(2));
    // The message has the folder in the machine's own notation in one text and the bare file name
    // in the next.
    QCOMPARE(answers.Seen[0].Text2, QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
    QCOMPARE(answers.Seen[0].Text3, file);
}

void TestZrPp::exportSaysWhenNothingOpens_data()
{
    // The rows come from the test kit and fill the column withOpener that the test fetches.
    testkit::NothingOpens::addRows();
}

// On a machine where nothing opens the file, every export the preview offers (its Alt
// keys) says where the file lies, in the user's words also in the log; the opener's
// "no program" comes a moment after it started.
void TestZrPp::exportOnAFullDisk_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("file");
    QTest::newRow("PDF, Alt+P") << int(Qt::Key_P) << "report.pdf";
    QTest::newRow("Word, Alt+W") << int(Qt::Key_W) << "report.odt";
    QTest::newRow("Excel, Alt+X") << int(Qt::Key_X) << "report.xlsx";
}

// The exports by their keys into a temp folder on a full disk: the cause said in
// Russian, no file said written nor offered to open, no part of a file left, the
// earlier export of that name kept byte for byte.
void TestZrPp::exportOnAFullDisk()
{
    QFETCH(int, key);
    QFETCH(QString, file);
    // Mounting needs root, so for other users the test is skipped, not failed.
    if (::geteuid() != 0)
        QSKIP("a small file system is mounted by the administrator only");
    const QString temp = ProgramFile("temp");
    // A file system of 1 MiB mounted over the temp folder, so the exports run out of room without
    // touching the machine's own disk.
    testkit::SmallDisk disk(temp, 1024 * 1024);
    QVERIFY(disk.mounted());
    QFile earlier(QDir(temp).filePath(file));
    // The earlier export is written while there is still room. The flush is part of the check,
    // because a buffered write can fail as late as that.
    QVERIFY(earlier.open(QIODevice::WriteOnly) && earlier.write("an earlier export") > 0 && earlier.flush());
    earlier.close();
    QVERIFY(disk.Fill(0));
    // Taken after the disk is filled, so that the filling itself does not count as a change.
    const auto before = testkit::treeDigest(temp);
    QStringList offered;
    // Answers true as a working opener would. What matters is that it is not called: a file that
    // was not written must not be offered.
    Tzr_pp::OpenFile = [&](const QString &path) {
        offered << path;
        return true;
    };
    struct Reset {
        ~Reset() { Tzr_pp::OpenFile = nullptr; }
    } reset;
    TestPp pp(nullptr);
    pp.ReportName = QStringLiteral("p_three");
    pp.FormShow();
    pp.show();
    testkit::activate(&pp);
    Tzr_dlgAnswers answers;
    testkit::key(&pp, key, Qt::AltModifier);
    QCOMPARE(answers.Seen.size(), 1);
    // The message names the full path of the file and the cause in words, and it is the single
    // message of the export.
    QCOMPARE(answers.Seen[0].Text2,
             "Не удалось записать файл " + QDir(temp).filePath(file) + ": на диске нет места");
    QVERIFY(offered.isEmpty());
    const auto after = testkit::treeDigest(temp);
    // One comparison covers both promises: a leftover part of a file would add an entry, and a
    // damaged earlier export would change its digest.
    QVERIFY2(after == before, qPrintable(testkit::digestChanges(before, after)));
}

// Presses the Alt shortcuts one by one in the shown preview, waits for the message of each, then
// compares messages, files, opener runs and the log. withOpener chooses between an opener that
// starts and finds no program, and no opener at all.
void TestZrPp::exportSaysWhenNothingOpens()
{
    QFETCH(bool, withOpener);
    testkit::NothingOpens machine(withOpener);
    TestPp pp(nullptr);
    pp.ReportName = QStringLiteral("p_three");
    Tzr_dlgAnswers answers;
    // The log is shared by the whole program, so its length is noted and only later lines are
    // looked at.
    const qsizetype logged = MainLog().Lines().size();
    QStringList keys;
    QTimer::singleShot(0, &pp, [&] {
        // Closes the dialog however the lambda ends. A failing check returns from it early, and
        // without the guard exec() would go on waiting.
        const auto close = qScopeGuard([&] { pp.reject(); });
        testkit::activate(&pp);
        for (QAction *a : pp.findChildren<QAction *>()) {
            // Picks the exports by their keys, not from a fixed list, so a new one with an Alt key
            // is tested too. aHTML falls out as hidden and disabled, and aDesign because its
            // modifiers are more than Alt alone.
            if (!a->isEnabled() || !a->isVisible() || a->shortcut().count() != 1
                || a->shortcut()[0].keyboardModifiers() != Qt::AltModifier)
                continue;
            keys << a->shortcut().toString();
            const qsizetype before = answers.Seen.size();
            pp.frxPreview->setFocus();
            QTest::keySequence(pp.frxPreview, a->shortcut());
            // The message may come some time after the key, as the opener has to fail first.
            // Waiting for it before the next key keeps the exports from running into each other.
            QTRY_COMPARE_WITH_TIMEOUT(answers.Seen.size(), before + 1, 10000);
        }
    });
    pp.exec();
    QCOMPARE(keys.size(), 3);   // Alt+W, Alt+X, Alt+P
    QStringList files;
    for (const Tzr_dlgSeen &seen : answers.Seen) {
        QCOMPARE(seen.Mode, quint8(2));
        QCOMPARE(seen.Text1, QStringLiteral("Файл записан, открыть его нечем:"));
        QCOMPARE(seen.Text2, QDir::toNativeSeparators(QFileInfo(ProgramFile("temp")).absoluteFilePath()));
        QVERIFY(QFileInfo::exists(QDir(ProgramFile("temp")).filePath(seen.Text3)));
        files << seen.Text3;
    }
    // The messages come in the order the actions were found, which is not the point here, so the
    // names are sorted before comparing.
    files.sort();
    QCOMPARE(files, (QStringList{"report.odt", "report.pdf", "report.xlsx"}));
    // With an opener each of the three exports must have tried it once; without one nothing can
    // have run.
    QCOMPARE(machine.openerRuns(), withOpener ? 3 : 0);
    const QStringList log = MainLog().Lines().mid(logged);
    // Both filters must hold for the same line: the message and the file name stand together, once
    // for each file.
    for (const QString &file : files)
        QVERIFY2(log.filter(QStringLiteral("Файл записан, открыть его нечем: ")).filter(file).size() == 1,
                 qPrintable(log.join(QLatin1Char('\n'))));
    // A file written is no error: noted, never an exception.
    QVERIFY2(!log.contains(QStringLiteral("Исключение: ")), qPrintable(log.join(QLatin1Char('\n'))));
    // count() compares whole lines, so the heading must stand on a line of its own, once for each
    // export.
    QCOMPARE(log.count(QStringLiteral("Сообщение: ")), files.size());
}

void TestZrPp::toolButtonsShowPictures()
{
    TestPp pp(nullptr);
    pp.ReportName = QStringLiteral("p_three");
    pp.ShowPreview = false;
    pp.FormShow();
    const QList<std::pair<QToolButton *, QString>> buttons = {
        {pp.tbPrn, "Печать"}, {pp.tbZoomDefault, "Реальный размер"}, {pp.tbZoomPageWidth, "По ширине"},
        {pp.tbZoomPageWhole, "По высоте"}, {pp.tbZoomPlus, "Увеличить"}, {pp.tbZoomMinus, "Уменьшить"},
        {pp.tbWord, "Экспорт в Word"}, {pp.tbExcel, "Экспорт в Excel"}, {pp.tbPDF, "Экспорт в PDF"}};
    // Icons that share one picture have the same cacheKey and would fall together in the set,
    // leaving it smaller than the list of buttons.
    QSet<qint64> pictures;
    for (const auto &[b, caption] : buttons) {
        QVERIFY2(!b->icon().isNull(), qPrintable(caption));
        // The buttons show the icon alone, so the tool tip is where the user reads the caption.
        QCOMPARE(b->toolTip(), caption);
        QCOMPARE(b->toolButtonStyle(), Qt::ToolButtonIconOnly);
        pictures.insert(b->icon().cacheKey());
    }
    QCOMPARE(pictures.size(), buttons.size());      // each button its own picture
}

void TestZrPp::previewFillsTheScreen()
{
    // Maximised also without a window manager: the window takes the screen's available
    // area itself before asking for the maximised state.
    TestPp pp(nullptr);
    pp.ReportName = QStringLiteral("p_three");
    pp.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pp));
    const QRect available = pp.screen()->availableGeometry();
    QCOMPARE(pp.frameGeometry(), available);
    // normalGeometry is the size the window would go back to. Finding the whole available area
    // there shows that it was set before the window was maximised.
    QCOMPARE(pp.normalGeometry(), available);
    QVERIFY(pp.isMaximized());
    pp.reject();
}

void TestZrPp::printsThePreparedPages()
{
    TestPp pp(nullptr);
    pp.ReportName = QStringLiteral("p_three");
    pp.ShowPreview = false;
    // ChoosePrinter of TestPp reads this path, so it is set before printing.
    pp.printTo = m_dir.filePath("printed.pdf");
    pp.FormShow();
    pp.aPrnExecute();
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pp.printTo});
    QVERIFY(info.waitForFinished(20000));
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    // The word boundary keeps a count such as 20 from passing for 2. pdfinfo has to be installed
    // for this test.
    QVERIFY2(out.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\b"))), qPrintable(out));
    // A4 is 210 x 297 mm, which is about 595.28 x 841.89 points, so both 841 and 842 are accepted
    // for the height, with or without decimals.
    QVERIFY2(out.contains(QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts"))), qPrintable(out));
}

// Ctrl+P in the preview asks for the printer in Qt's own print dialog, which speaks
// Russian with Qt's catalogue loaded at the start as the program loads it.
void TestZrPp::printDialogInRussian()
{
    // PrinterPp is used because TestPp would answer for the printer itself and no dialog would
    // come up.
    PrinterPp pp(nullptr);
    pp.ReportName = QStringLiteral("p_three");
    QString title;
    QStringList texts;
    testkit::resetSteps();
    // The steps are queued before exec() and each waits for a window of its type: Ctrl+P in the
    // preview, then the reading of the print dialog, then Escape in the preview. Without the last
    // one exec() would not return.
    testkit::when<Tzr_pp>([](Tzr_pp *w) { testkit::key(w, Qt::Key_P, Qt::ControlModifier); });
    testkit::when<QPrintDialog>([&](QPrintDialog *d) {
        title = d->windowTitle();
        // Only visible widgets count, since the dialog also holds parts the user does not see at
        // first. The ampersands that mark keyboard letters are taken out so that the words can be
        // compared.
        for (QAbstractButton *b : d->findChildren<QAbstractButton *>())
            if (b->isVisible())
                texts << b->text().remove(QLatin1Char('&'));
        for (QLabel *l : d->findChildren<QLabel *>())
            if (l->isVisible())
                texts << l->text().remove(QLatin1Char('&'));
        for (QGroupBox *g : d->findChildren<QGroupBox *>())
            if (g->isVisible())
                texts << g->title().remove(QLatin1Char('&'));
        testkit::key(d, Qt::Key_Escape);
    });
    testkit::when<Tzr_pp>([](Tzr_pp *w) { testkit::key(w, Qt::Key_Escape); });
    pp.exec();
    QCOMPARE(testkit::failedSteps(), 0);
    // No step left over means that the print dialog did appear and was read; otherwise the lists
    // would just be empty.
    QCOMPARE(testkit::pendingSteps(), 0);
    const QString seen = texts.join(QStringLiteral(" | "));
    QCOMPARE(title, QStringLiteral("Печать"));
    // contains() on the list wants a whole text and not a part of one, so a label with a colon or
    // further words would not match.
    for (const char *ru : {"Печать", "Отмена", "Принтер"})
        QVERIFY2(texts.contains(QString::fromUtf8(ru)), qPrintable(QString::fromUtf8(ru) + QStringLiteral(": ") + seen));
    // Texts that would show where the Russian catalogue was not loaded.
    for (const char *en : {"Print", "Cancel", "Printer", "Options >>", "Properties", "Copies", "Output file:"})
        QVERIFY2(!texts.contains(QLatin1String(en)), qPrintable(seen));
}

void TestZrPp::customReportAppendsTemplates()
{
    // Two pages, of which just the first prints its number, so the second reads the same in both
    // packs.
    writeTemplate(QStringLiteral("p_head"), "<report><page><band height='5'><text w='50' h='5'>опись [Page#]</text></band></page>"
                                            "<page><band height='5'><text w='50' h='5'>опись, лист 2</text></band></page></report>");
    writeTemplate(QStringLiteral("p_doc"), "<report><page><band height='5'><text w='50' h='5'>документ [Page#]</text></band></page></report>");
    // Stands before the preview is made, because the constructor already meets the template that
    // does not exist and gives its message there.
    Tzr_dlgAnswers answers;
    TestCustomPp pp(nullptr);
    pp.ReportName = QStringLiteral("p_whatever");       // not checked, not loaded
    pp.ShowPreview = false;
    pp.FormShow();
    // The missing template is named, as a single missing template is; the pages of
    // the others stay.
    QCOMPARE(answers.Seen.size(), 1);
    QCOMPARE(answers.Seen[0].Text2, QStringLiteral("Файл отчета не найден."));
    QCOMPARE(answers.Seen[0].Text3, QStringLiteral("p_missing"));
    QStringList firsts;
    // value(0) gives an empty text for a page without any, where at(0) would fail.
    for (int i = 0; i < pp.PageCount(); ++i)
        firsts << pageTexts(pp.frxReport, i).value(0);
    // Page# runs on through the appended templates: the first pack takes pages 1 to 5, the second
    // 6 to 8. Page 7 is the second sheet of p_head and prints no number.
    QCOMPARE(firsts, (QStringList{"опись 1", "опись, лист 2", "документ 3", "документ 4", "документ 5", "опись 6",
                                  "опись, лист 2", "документ 8"}));
}

void TestZrPp::templateEditorReprepares()
{
    writeTemplate(QStringLiteral("p_edit"), "<report><page><band height='5'><text w='50' h='5'>было</text></band></page></report>");
    TestPp pp(nullptr);
    pp.ReportName = QStringLiteral("p_edit");
    pp.ShowPreview = false;
    pp.FormShow();
    QCOMPARE(pageTexts(pp.frxReport, 0), QStringList{"было"});
    // Set as the last step in the lambda. A failing check there returns early and leaves it false,
    // so the test notices that the editing was not finished.
    bool edited = false;
    // Fires inside the event loop of the editor that aDesignExecute opens below, which is why the
    // editor is found as the active modal widget.
    QTimer::singleShot(0, &pp, [&] {
        QWidget *dlg = QApplication::activeModalWidget();
        QVERIFY(dlg);
        auto *edit = dlg->findChild<QPlainTextEdit *>(QStringLiteral("eTemplate"));
        QVERIFY(edit);
        QVERIFY(edit->toPlainText().contains(QStringLiteral("было")));
        // The new text uses [TITLE] so that the pages prepared again show the values of
        // SetupReport as well as the changed words.
        edit->setPlainText(edit->toPlainText().replace(QStringLiteral("было"), QStringLiteral("[TITLE] стало")));
        // The page-digit functions listed beside the text, declared and described;
        // a double click writes the name where the cursor stands.
        auto *functions = dlg->findChild<QTreeWidget *>(QStringLiteral("tvFunctions"));
        QVERIFY(functions);
        QCOMPARE(functions->topLevelItemCount(), 1);
        QTreeWidgetItem *zr = functions->topLevelItem(0);
        QCOMPARE(zr->text(0), QStringLiteral("ZR"));
        QStringList listed;
        for (int i = 0; i < zr->childCount(); ++i)
            listed << zr->child(i)->text(0) + QLatin1Char('|') + zr->child(i)->text(1);
        QCOMPARE(listed, (QStringList{"function ZRPage001(n: integer):string;|Первая справа цифра",
                                      "function ZRPage010(n: integer):string;|Вторая справа цифра",
                                      "function ZRPage100(n: integer):string;|Третья справа цифра",
                                      "function ZRPage001000(n: integer):string;|Первая справа цифра",
                                      "function ZRPage010000(n: integer):string;|Вторая справа цифра",
                                      "function ZRPage100000(n: integer):string;|Третья справа цифра"}));
        // The cursor is put at the end so that the inserted name is easy to find, and to take away
        // again.
        QTextCursor at = edit->textCursor();
        at.movePosition(QTextCursor::End);
        edit->setTextCursor(at);
        // The signal is sent directly in place of a mouse double click. Child 3 is the fourth
        // function of the list above, ZRPage001000.
        emit functions->itemDoubleClicked(zr->child(3), 0);
        QVERIFY(edit->toPlainText().endsWith(QStringLiteral("ZRPage001000")));
        // The name just inserted has 12 characters. It is cut off so that the saved template is
        // again the plain XML from before.
        edit->setPlainText(edit->toPlainText().chopped(12));
        dlg->findChild<QPushButton *>(QStringLiteral("bSave"))->click();
        edited = true;
    });
    pp.aDesignExecute();
    QVERIFY(edited);
    // One run for the first showing and one after the editor.
    QCOMPARE(pp.setups, 2);                             // values set again for the new template
    QCOMPARE(pageTexts(pp.frxReport, 0), QStringList{"Заголовок стало"});
    // The preview was held back by ShowPreview at first; after the editor it is part of the
    // window.
    QVERIFY(pp.frxPreview->isVisibleTo(&pp));
}

void TestZrPp::serverTimeOfTheShowing()
{
    Database &db = testkit::database(QStringLiteral("report"));
    // The data module enters itself in the global pp_dm, which the next line checks. It is
    // declared before the preview, so it also outlives it.
    Tpp_dm ppdm(db);
    QCOMPARE(pp_dm, &ppdm);
    writeTemplate(QStringLiteral("p_time"), "<report><page><band height='5'>"
                                            "<text w='50' h='5' format='dd.MM.yyyy'>[frxCurrentTime.\"CURRENTTIME\"]</text>"
                                            "</band></page></report>");
    TestPp pp(nullptr);
    pp.ReportName = QStringLiteral("p_time");
    pp.ShowPreview = false;
    // The query is not run when the module is made. FormShow opens it, so the time belongs to the
    // showing and not to the start of the program.
    QVERIFY(!ppdm.qCurrentTime.isActive());
    pp.FormShow();
    QVERIFY(ppdm.qCurrentTime.isActive());
    // The template's format prints the date alone, so the clocks of the server and the test
    // machine need not agree to the second.
    QCOMPARE(pageTexts(pp.frxReport, 0), QStringList{QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))});
    // An unknown field in the template's expression would be noted as an error here.
    QVERIFY(pp.frxReport.errors().isEmpty());
}

TESTKIT_MAIN(TestZrPp)
#include "tst_zr_pp.moc"
