// The report windows of the RSV-1 forms of 2010 to 2013 as a user meets them, one
// table over the 2011, 2012 and 2013 forms: the reference books under "Справочники",
// the pack numbers a copy keeps, "Печать" without its template, the section cards'
// bounds and place, the section cards' headings, line captions and typing, the
// two-period cards' Tab order, the title card's "Прекращение деятельности", and a title-page
// value longer than its boxes, said and not printed cut.
#include "core/books/s_okved_fm.h"
#include "core/books/v_tar_fm.h"
#include "core/custom_fm.h"
#include "core/dm.h"
#include "core/mainwindow.h"
#include "core/zr_bk.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zr_pp.h"
#include "core/zrcontrols.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/ui/dbgrid.h"
#include "rsv1/a10/a10rsv1_dm.h"
#include "rsv1/a10/a10rsv1_doc.h"
#include "rsv1/a12/a12rsv1_dm.h"
#include "rsv1/a12/a12rsv1_year.h"
#include "rsv1/a13/a13rsv1_bk.h"
#include "rsv1/a13/a13rsv1_dm.h"
#include "rsv1/a13/a13rsv1_doc.h"
#include "rsv1/a13/a13rsv1_sec_bk.h"
#include "rsv1/a13/a13rsv1_year.h"
#include "rsv1/arsv1_dm.h"
#include "rsv1/arsv1_mf.h"
#include "rsv1/a10/a10rsv1_bk.h"
#include "rsv1/rsv1.h"
#include "testkit/copies.h"
#include "testkit/layout.h"
#include "testkit/mainwindow.h"
#include "testkit/menus.h"
#include "testkit/modal.h"
#include "testkit/printed.h"
#include "testkit/program.h"
#include "testkit/suite.h"
#include "testkit/typing.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QScreen>
#include <QMenu>
#include <QTest>
#include <functional>
#include <memory>

#ifndef Q_MOC_RUN
namespace { namespace tst_rsv1_older {
#endif

namespace {

// Reaches the connection through the global zr_dm at each call, so zr_dm must exist first; in this
// run the earliest call comes right after testkit::setUpProgram in initTestCase.
Database &db() { return zr_dm->db; }

// One of the three forms: a period of it, its report table, its window and template.
struct OldForm {
    // Written to ARSV1.NMP by newReport, so the reports one test makes with the same form share a
    // period.
    int nmp;
    // Doubles as the identity of the form: newReport and Window compare it with "A10RSV1" and
    // "A12RSV1" and take any other value for the 2013 form. It is also spliced into SQL text, so
    // it must be a plain table name.
    QString table;
    // The RAZ of the section line whose card must carry the tariff edit eTAR. Only one line per
    // form is named: the 2013 tables 22 and 23 also take typed tariff figures, yet are not checked
    // for eTAR.
    QString tariffRaz;
    QString templateName;
};

// Matches only the start of the tag, so "2013 2.1" and "2013" give the same form. A tag that
// starts with neither 2011 nor 2012 falls through to the 2013 form, so the tag of a new data row
// has to begin with its year.
OldForm formOf(const QString &tag)
{
    if (tag.startsWith(QLatin1String("2011")))
        return {11403, QStringLiteral("A10RSV1"), QStringLiteral("2"), QStringLiteral("p_a10rsv1")};
    if (tag.startsWith(QLatin1String("2012")))
        return {12403, QStringLiteral("A12RSV1"), QStringLiteral("20"), QStringLiteral("p_a12rsv1")};
    return {13403, QStringLiteral("A13RSV1"), QStringLiteral("21"), QStringLiteral("p_a13rsv1")};
}

// A report as "Создать" leaves it: the register row, the report row with the
// organisation, the default rows of its form.
qint64 newReport(const OldForm &f, const QString &okopf = QStringLiteral("65"))
{
    // One number keys both the register row and the row in the form's own table; the default rows
    // are added under it too, and the tests later find the report by it.
    const qint64 nmr = db().nextId();
    // The register row, the report row and the default rows are written inside this one scope and
    // committed together at the end, after the form's default rows are in.
    WriteScope scope(db());
    // KOR 0 and an empty STS make this an original that is not formed. Tests that need a formed
    // report call markFormed afterwards, and copyKeepsPackNumbers expects the copy to differ from
    // this row by KOR 1.
    db().execute(QStringLiteral("insert into ARSV1 (NMR, DAT, NMP, KOR, STS) values (:N, '2013-10-10', :P, 0, '')"),
                 {{"N", nmr}, {"P", f.nmp}});
    // The table name goes in through arg because SQL cannot bind an identifier; the report number
    // stays a bound parameter. The organisation values are the ones initTestCase puts into S_OFF.
    db().execute(QStringLiteral("insert into %1 (NMR, LIC, ORG, INN, KPP, RPFR, OKATO, OKVED, OTV) values "
                                "(:N, 'ul', 'ООО Вертан', '7701234567', '770101001', '087-123-456789', "
                                "'45286555000', '62.01', '1')").arg(f.table),
                 {{"N", nmr}});
    // Only this form gets TAR, OKOPF and OKFS here, so the okopf argument has no effect on a 2012
    // or 2013 report. OKFS '16' is the value titleValueLongerThanItsBoxes later finds printed as
    // "1" and "6".
    if (f.table == QLatin1String("A10RSV1")) {
        db().execute(QStringLiteral("update A10RSV1 set TAR = '00', OKOPF = :O, OKFS = '16' where NMR = :N"),
                     {{"N", nmr}, {"O", okopf}});
        rsv1::a10::AddDefaultRows(nmr);
    } else {
        // The 2012 and 2013 forms share one routine for their default rows and differ only in the
        // year description handed to it; a wrong choice here would fill the report with the other
        // year's lines.
        rsv1::a13::AddDefaultRows(f.table == QLatin1String("A12RSV1") ? rsv1::a12::Year2012() : rsv1::a13::Year2013(),
                                  nmr);
    }
    scope.commit();
    return nmr;
}

// The '*' in STS is what makes the report window say Formed, which printWithoutTemplate checks.
// The pack numbers are two different values, 7 and 9, so that a copy which swaps or drops one of
// them is noticed. The tests call it before they open a window on the report.
void markFormed(qint64 nmr)
{
    db().execute(QStringLiteral("update ARSV1 set STS = '*', PCH = 7, PCH2 = 9 where NMR = :N"), {{"N", nmr}});
}

// The module window on the report and the report's window of its form over it.
struct Window {
    // Declared before the report window on purpose of order: members are destroyed last to first,
    // so the report window goes while the module window it was built on still exists.
    TARSV1_mf mf;
    // Holds the 2011 window as well, since TA10RSV1_doc converts to TA13RSV1_doc; that lets the
    // tests use one set of members (g, pmSpr, Formed, List) for the three forms.
    std::unique_ptr<TA13RSV1_doc> w;
    // Brings the register to the report first, then builds the window of the right form, gives it
    // the report number and only then shows it. The report must already be in the database, so
    // callers run newReport, and markFormed where needed, beforehand.
    Window(const OldForm &f, qint64 nmr)
    {
        mf.OpenRegister();
        // Moves the register's current row to the report. A missing row ends the whole run through
        // qFatal, since the tests have no result of this constructor to check.
        if (!ARSV1_dm->qARSV1->locate(QStringLiteral("NMR"), nmr))
            qFatal("no register row");
        // The 2012 form has no window class of its own here: it is the 2013 class given
        // Year2012(). The 2013 form uses the constructor that takes no year.
        if (f.table == QLatin1String("A10RSV1"))
            w = std::make_unique<TA10RSV1_doc>(&mf);
        else if (f.table == QLatin1String("A12RSV1"))
            w = std::make_unique<TA13RSV1_doc>(rsv1::a12::Year2012(), &mf);
        else
            w = std::make_unique<TA13RSV1_doc>(&mf);
        // Set before show(), so the report number is already in the parameters when the window
        // appears.
        w->Prms->SetValue(QStringLiteral("NMR_"), nmr);
        w->show();
        // The tests drive this window with key presses, so it has to be the active one before the
        // first of them.
        testkit::activate(w.get());
    }
    // Runs before the members are destroyed, so the window is closed while both it and the module
    // window are still whole.
    ~Window() { w->close(); }
};

// Takes the actions in menu order and leaves none out. A separator is an action too and would show
// up as an entry, so comparing the result with an exact list also proves that the menu holds
// nothing else.
QStringList menuTexts(QMenu *m)
{
    QStringList out;
    for (QAction *a : m->actions())
        out << a->text();
    return out;
}

// Lets the modal handler in printByKeys act on the preview alone; a message that comes up on the
// way is left to Tzr_dlgAnswers.
bool isPreview(QWidget *w) { return qobject_cast<Tzr_pp *>(w) != nullptr; }

// Ctrl+P, "Форма РСВ-1 ПФР" in the window, as a user prints; what the print said (its
// messages answered) and the first page of the preview, closed by Esc. False when no
// preview came.
bool printByKeys(Window &w, QList<Tzr_dlgSeen> &said, QStringList &title)
{
    // Set by the handler below and polled by the wait further down; it is captured by reference,
    // so the wait has to end before this function returns.
    bool previewed = false;
    // Registered before any key is pressed, because a modal window keeps control until it is
    // closed and nothing after the key press could reach it in time.
    testkit::whenModal(isPreview, [&](QWidget *m) {
        auto *pp = static_cast<Tzr_pp *>(m);
        previewed = true;
        // A preview without pages leaves title as the caller passed it, so a caller that reads
        // title must check that it found what it looks for.
        if (pp->frxReport.pageCount() > 0)
            title = testkit::pageTexts(pp->frxReport.pages().first());
        testkit::key(pp, Qt::Key_Escape);
    });
    // Collects the messages shown while it lives. No answer is queued, unlike in
    // copyKeepsPackNumbers, and its Seen list has to be copied out before the function ends.
    Tzr_dlgAnswers answers;
    testkit::closePopups(false);    // the print menu is this test's to open
    // Queued ahead of Ctrl+P, since the menu only appears as a result of that key; the choice then
    // waits for the popup.
    testkit::pickFromPopup(QStringLiteral("Форма РСВ-1 ПФР"));
    testkit::key(w.w->g, Qt::Key_P, Qt::ControlModifier);
    // Keeps events running until the preview has been seen or the step time is up. A timeout gives
    // false, which the callers turn into a test failure.
    const bool shown = QTest::qWaitFor([&] { return previewed; }, testkit::stepTimeout());
    testkit::closePopups(true);     // the menu the window drops down again
    testkit::settle();
    // Read after settle(), so that a message arriving with the last pending events is still
    // counted.
    said = answers.Seen;
    return shown;
}

// Enter on the line `raz` of a new report of the form the current data tag names (a
// 2011 tariff line with a tariff); `act` gets the card that opens and the report
// window, and closes the card. False when no card came.
bool onSectionCard(const QString &raz, const std::function<void(QWidget *card, QWidget *report)> &act)
{
    // Takes the form from the running data row, so this helper suits only data-driven tests whose
    // tags begin with the year.
    const OldForm f = formOf(QString::fromLatin1(QTest::currentDataTag()));
    if (raz == f.tariffRaz && f.table == QLatin1String("A10RSV1"))
        db().execute(QStringLiteral("update A10RSV1A set TAR = '01'"));
    Window w(f, newReport(f));
    // Leaves before the modal handler below is registered, so a missing section line is reported
    // by the caller's QVERIFY and does not also leave a pending step for cleanup() to complain
    // about.
    if (!w.w->List()->locate(QStringLiteral("RAZ"), raz))
        return false;
    // Set before act runs. A QVERIFY that fails inside act leaves only act, so this function still
    // returns true and the failure that gets recorded is the real one, not "no card came".
    bool opened = false;
    testkit::whenModal([](QWidget *m) { return qobject_cast<Tzr_bk *>(m) != nullptr; }, [&](QWidget *m) {
        opened = true;
        act(m, w.w.get());
    });
    // Return goes to the grid, whose current row was placed on the section by locate() above; the
    // handler has to be in place already, because the card it opens is modal.
    testkit::key(w.w->g, Qt::Key_Return);
    testkit::settle();
    return opened;
}

// The tests share one database and the four global data modules set up in initTestCase. What keeps
// them apart is init(), which empties the register before each data row, and cleanup(), which
// fails a row whose scripted steps went wrong or never ran. Each test therefore makes its own
// reports and may not count on those of another.
class TestRsv1Older : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void referenceBooksByKeys_data();
    void referenceBooksByKeys();
    void copyKeepsPackNumbers_data();
    void copyKeepsPackNumbers();
    void printWithoutTemplate_data();
    void printWithoutTemplate();
    void sectionCardBounds_data();
    void sectionCardBounds();
    void sectionCardCaptions_data();
    void sectionCardCaptions();
    void twoPeriodTabOrder_data();
    void twoPeriodTabOrder();
    void cessationLabelWhole_data();
    void cessationLabelWhole();
    void titleValueLongerThanItsBoxes();
    void copiesDeclared_data();
    void copiesDeclared();

private:
    // Owned by the test object because initTestCase passes its address to SetMainWindow, where it
    // stays until cleanupTestCase clears it. The date is fixed, so it does not vary with the day
    // of the run.
    testkit::StandInMain m_main{QDate(2013, 10, 12)};
};

// The order matters: the program and its database first, then the organisation's values, then the
// main window and the report family, and the data modules of the forms last. The tests reach all
// of these through globals.
void TestRsv1Older::initTestCase()
{
    testkit::setUpProgram(QStringLiteral("rsv1_older"));
    // Has no condition, so whatever rows S_OFF holds get these values. They match what newReport
    // writes into a report, and they must be in place before the data set below is opened, so that
    // it reads them.
    db().execute(QStringLiteral("update S_OFF set LIC = 'ul', ORG = 'ООО Вертан', INN = '7701234567', "
                                "KPP = '770101001', RPFR = '087-123-456789', OKATO = '45286555000', OKVED = '62.01'"));
    dm->qS_OFF.open();
    SetMainWindow(&m_main);
    RegisterRsv1Family();
    // These modules have qApp as parent but are deleted by hand in cleanupTestCase, so that they
    // are gone before the program is torn down; deleting a QObject also takes it off its parent's
    // list.
    ARSV1_dm = new TARSV1_dm(qApp);
    A10RSV1_dm = new TA10RSV1_dm(qApp);
    A12RSV1_dm = new TA12RSV1_dm(qApp);
    A13RSV1_dm = new TA13RSV1_dm(qApp);
}

// Only the register is emptied by name. copyKeepsPackNumbers counts exactly two rows in the form's
// own table after other tests have added reports there, so it relies on those rows going together
// with the register's.
void TestRsv1Older::init()
{
    db().execute(QStringLiteral("delete from ARSV1"));
    testkit::resetSteps();
    // Puts popup closing back on, in case the previous test stopped between its closePopups(false)
    // and closePopups(true).
    testkit::closePopups(true);
}

// Lets outstanding events run first, so that a step about to happen is not counted as pending.
// After that a handler or menu choice that was registered but never used fails the test, even when
// the test's own checks passed.
void TestRsv1Older::cleanup()
{
    testkit::settle();
    QCOMPARE(testkit::failedSteps(), 0);
    QCOMPARE(testkit::pendingSteps(), 0);
}

// Drops the pointer to m_main, then deletes the modules in the reverse of the order they were
// made, and tears the program down last because they were created on top of it.
void TestRsv1Older::cleanupTestCase()
{
    SetMainWindow(nullptr);
    delete A13RSV1_dm;
    delete A12RSV1_dm;
    delete A10RSV1_dm;
    delete ARSV1_dm;
    testkit::tearDownProgram();
}

void TestRsv1Older::referenceBooksByKeys_data()
{
    QTest::addColumn<QStringList>("items");   // "Справочники" in the window's menu
    QTest::addColumn<QStringList>("opened");  // what each item opened, as a reference book of the year
    // An expected entry is the class of the window opened, its _spr parameter and its GOD_
    // parameter, joined by spaces. The 2011 form has one reference book, so its menu must not
    // offer "ОКВЭД".
    QTest::newRow("2011") << QStringList{"Тарифы"} << QStringList{"TV_TAR_fm true 2011"};
    QTest::newRow("2012") << QStringList{"Тарифы", "ОКВЭД"}
                          << QStringList{"TV_TAR_fm true 2012", "TS_OKVED_fm true 2012"};
    QTest::newRow("2013") << QStringList{"Тарифы", "ОКВЭД"}
                          << QStringList{"TV_TAR_fm true 2013", "TS_OKVED_fm true 2013"};
}

// The tool bar as drawn; Alt+S drops "Справочники" down; each item shows its list to
// be read, not chosen from.
void TestRsv1Older::referenceBooksByKeys()
{
    QFETCH(QStringList, items);
    QFETCH(QStringList, opened);
    const OldForm f = formOf(QString::fromLatin1(QTest::currentDataTag()));
    Window w(f, newReport(f));
    // The window's list of sections, titled from the left as its column reads.
    QAbstractItemModel *m = w.w->g->model();
    // The two leading spaces are part of the title and have to match exactly.
    QCOMPARE(m->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("  Раздел"));
    // The mask keeps only the horizontal bits, so the check holds whatever vertical alignment the
    // header asks for.
    QCOMPARE(Qt::Alignment(m->headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask,
             Qt::Alignment(Qt::AlignLeft));
    // Its tool bar: "Создать", "Удалить" and "Печать" as pictures, the two menus by name.
    QCOMPARE(testkit::toolButtonStates(w.w.get()), (QStringList{"tbIns: picture", "tbDel: picture", "tbPrn: picture",
                                                               "tbMnu: Отчет", "tbSpr: Справочники"}));
    QCOMPARE(menuTexts(w.w->pmSpr), items);
    // Ties the menu whose texts were just compared to the one the button really drops; without
    // this the list could be right in a menu nobody sees.
    QCOMPARE(w.w->tbSpr->menu(), w.w->pmSpr);
    QVERIFY(w.w->aSpr->isEnabled());
    QStringList seen;
    for (const QString &item : items) {
        // One handler is registered for each item, because each choice opens one window. It notes
        // what opened and closes it with Esc, which gives control back to the report window.
        testkit::whenModal([](QWidget *m) { return qobject_cast<TCustom_fm *>(m) != nullptr; }, [&seen](QWidget *m) {
            auto *fm = static_cast<TCustom_fm *>(m);
            // For the 2012 tariffs this builds "TV_TAR_fm true 2012": the class name, then _spr,
            // which is true when the list is opened to be read, then the report's year.
            seen << QLatin1String(fm->metaObject()->className()) + QLatin1Char(' ')
                        + fm->Prms->GetValue(QStringLiteral("_spr")).toString() + QLatin1Char(' ')
                        + fm->Prms->GetValue(QStringLiteral("GOD_")).toString();
            testkit::key(fm, Qt::Key_Escape);
        });
        // The wait below looks for growth from this size and not for a non-empty list: with the
        // second item seen already holds one entry, and a plain emptiness check would pass before
        // its window had opened.
        const qsizetype before = seen.size();
        testkit::closePopups(false);    // the menu is this test's to open
        testkit::pickFromPopup(item);
        testkit::key(w.w->g, Qt::Key_S, Qt::AltModifier);
        QVERIFY(QTest::qWaitFor([&] { return seen.size() > before; }, testkit::stepTimeout()));
        testkit::closePopups(true);     // the menu the window drops down again after the command
        testkit::settle();
    }
    // Compares order as well as content, so an item that opened the other book fails even though
    // both books were shown.
    QCOMPARE(seen, opened);
}

void TestRsv1Older::copyKeepsPackNumbers_data()
{
    // The tests need only the tags, but Qt Test wants at least one column before a row can be
    // added. The column is not fetched.
    QTest::addColumn<int>("unused");
    QTest::newRow("2011") << 0;
    QTest::newRow("2012") << 0;
    QTest::newRow("2013") << 0;
}

// "Копия" of a formed report: a correction that is not formed and carries the
// source's pack numbers.
void TestRsv1Older::copyKeepsPackNumbers()
{
    const OldForm f = formOf(QString::fromLatin1(QTest::currentDataTag()));
    const qint64 source = newReport(f);
    markFormed(source);
    TARSV1_mf mf;
    mf.OpenRegister();
    QVERIFY(ARSV1_dm->qARSV1->locate(QStringLiteral("NMR"), source));
    // Set before the copy is started, because the new report's card comes up modally inside
    // aCpyExecute(). Ctrl+Enter has to accept the card: the checks below expect the copy to be in
    // the database.
    testkit::whenModal([](QWidget *m) { return qobject_cast<Tzr_bk *>(m) != nullptr; },
                       [](QWidget *m) { testkit::key(m, Qt::Key_Return, Qt::ControlModifier); });
    {
        Tzr_dlgAnswers answers;
        // Queued before the command, since the question is asked while it runs. The size check
        // below then proves that this was the only message.
        answers.Push(Tzr_dlg::mrYes);
        mf.aCpyExecute();
        QCOMPARE(answers.Seen.size(), 1);
        QCOMPARE(answers.Seen[0].Text2, QStringLiteral("Копировать"));
    }
    // Joins STS, KOR, PCH and PCH2 of all reports but the source. One proper copy gives ":1:7:9":
    // empty status, correction 1, packs 7 and 9. A second copy would add another group after a
    // space, and a null STS would make the whole group null, so the status has to be an empty
    // string.
    QCOMPARE(db().selectValue(QStringLiteral("select list(STS || ':' || KOR || ':' || PCH || ':' || PCH2, ' ') from "
                                             "(select * from ARSV1 where NMR <> :N)"),
                              {{"N", source}})
                 .toString(),
             QStringLiteral(":1:7:9"));
    // The source and its copy. A count of 1 would mean that the register row was copied without
    // the report row of the form.
    QCOMPARE(db().selectValue(QStringLiteral("select count(*) from %1").arg(f.table)).toInt(), 2);
}

void TestRsv1Older::printWithoutTemplate_data()
{
    copyKeepsPackNumbers_data();
}

// "Печать" of a formed report whose template is missing says so, with its name.
void TestRsv1Older::printWithoutTemplate()
{
    const OldForm f = formOf(QString::fromLatin1(QTest::currentDataTag()));
    // The result is not checked, as the file may be absent already. A test that needs the template
    // has to install it itself, as titleValueLongerThanItsBoxes does, and cannot rely on running
    // earlier.
    QFile::remove(Tzr_pp::TemplatePath(f.templateName));
    const qint64 nmr = newReport(f);
    markFormed(nmr);
    Window w(f, nmr);
    // Makes sure that markFormed took effect, so that what follows is about a formed report.
    QVERIFY(w.w->Formed);
    QList<Tzr_dlgSeen> said;
    QStringList title;
    // A preview is expected even with the template gone; the missing file shows only in the
    // message checked next.
    QVERIFY(printByKeys(w, said, title));
    QCOMPARE(said.size(), 1);
    QCOMPARE(said[0].Text2, QStringLiteral("Файл отчета не найден."));
    QCOMPARE(said[0].Text3, f.templateName);
}

void TestRsv1Older::sectionCardBounds_data()
{
    QTest::addColumn<QString>("raz");
    QTest::addColumn<QStringList>("lengths");   // "edit=length": the most it takes
    QTest::addColumn<bool>("atWindowEdge");     // the card stands at the report window's left edge + 2
    QTest::addColumn<bool>("footnote");         // "* Федеральный закон ..." under the table
    QTest::newRow("2013 2.1") << "21" << QStringList{"eP201N=12", "eP201M1=11", "eP201G=12", "eP260M1=6", "eP261G=6"}
                              << true << true;
    // Not the form's tariffRaz, so this table skips the "Кат" check; it stands at the window's
    // edge like table 2.1 but has no footnote.
    QTest::newRow("2013 2.2") << "22" << QStringList{"eP280N=12", "eP280M3=11", "eP285G=6"} << true << false;
    QTest::newRow("2013 1") << "10" << QStringList{"eP100PST=12", "eP141FMS=12"} << false << false;
    QTest::newRow("2013 3.3") << "33" << QStringList{"eP331G=6", "eP334M1=9", "eP335M1=12", "eP333G=8"} << false
                              << false;
    QTest::newRow("2012 2") << "20" << QStringList{"eP201N=12", "eP274M2=11", "eP260G=6"} << true << true;
    QTest::newRow("2012 3.4") << "34" << QStringList{"eP341A=9", "eP344B=6", "eP345N=8"} << false << false;
    // Line "2" is the tariffRaz of the 2011 form, so the "Кат" check applies here, although the
    // card is expected neither at the window's edge nor with the footnote.
    QTest::newRow("2011 2") << "2" << QStringList{"eP201N=9", "eP201M1=9"} << false << false;
    QTest::newRow("2011 4.2") << "42" << QStringList{"eP421G=6", "eP427M1=9", "eP423G=8"} << false << false;
}

// Enter on a section line opens its card: each edit as long as its figure may be,
// the tariff caption "Кат", and the wide tariff tables at the report window's left.
void TestRsv1Older::sectionCardBounds()
{
    QFETCH(QString, raz);
    QFETCH(QStringList, lengths);
    QFETCH(bool, atWindowEdge);
    QFETCH(bool, footnote);
    const OldForm f = formOf(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(onSectionCard(raz, [&](QWidget *m, QWidget *report) {
        for (const QString &l : lengths) {
            // "eP201N=12" becomes the object name eP201N and the limit 12.
            const QStringList nameLength = l.split(QLatin1Char('='));
            // Searches by type and name together, so an editor of the right name but of another
            // class counts as missing.
            auto *e = m->findChild<TZRNumberEditEh *>(nameLength[0]);
            QVERIFY2(e, qPrintable(nameLength[0]));
            QCOMPARE(e->maxLength(), nameLength[1].toInt());
        }
        QStringList labels;
        for (QLabel *label : m->findChildren<QLabel *>())
            labels << label->text();
        // Works both ways: a card whose row says false fails if the footnote appears on it.
        QCOMPARE(labels.contains(QStringLiteral("* Федеральный закон от 24 июля 2009 г. №212-ФЗ")), footnote);
        if (raz == f.tariffRaz) {
            auto *tar = m->findChild<TZREditEh *>(QStringLiteral("eTAR"));
            QVERIFY(tar);
            QCOMPARE(tar->Caption()->Caption(), QStringLiteral("Кат"));
        }
        // At the report window's left edge, as far as the screen lets the card stand
        // whole (the test screen is as wide as the first window).
        if (atWindowEdge)
            QCOMPARE(m->x(), std::min(report->x() + 2, m->screen()->availableGeometry().right() + 1 - m->width()));
        // Closes the modal card, which lets the key press in onSectionCard finish.
        testkit::key(m, Qt::Key_Escape);
    }));
}

// The labels of a card that stand beside the editor `e` (their rectangle takes in its
// vertical middle, left of it), in reading order, joined by " / "; empty ones left out.
QString labelsBeside(QWidget *card, QWidget *e)
{
    // Both rectangles are mapped to the card, since labels and editors may sit in different
    // parents and their own coordinates would not compare.
    const QRect at(e->mapTo(card, QPoint()), e->size());
    QList<QLabel *> found;
    for (QLabel *l : card->findChildren<QLabel *>()) {
        const QRect r(l->mapTo(card, QPoint()), l->size());
        // A label is beside the editor when it ends left of it and spans its middle line. A group
        // caption drawn over several lines thus counts for each of them: beside eP203M3 come the
        // code 203, the group's text and the line's own "иностр и без гражд".
        if (l->isVisible() && !l->text().isEmpty() && r.right() < at.left() && r.top() <= at.center().y() &&
            r.bottom() >= at.center().y())
            found << l;
    }
    // Sorted by left edge because findChildren returns the labels in object order, not as they
    // stand on the card; this puts the line code first, then the group, then the line caption.
    std::sort(found.begin(), found.end(),
              [card](QLabel *a, QLabel *b) { return a->mapTo(card, QPoint()).x() < b->mapTo(card, QPoint()).x(); });
    QStringList texts;
    for (QLabel *l : found)
        texts << l->text();
    return texts.join(QStringLiteral(" / "));
}

// The headings over the editor `e` (labels above it whose rectangle takes in its
// horizontal middle), top down, joined by " / ": the card's own heading over the
// whole table and what stands above the tariff's edit are not the column's.
QString labelsOver(QWidget *card, QWidget *e, const QString &heading)
{
    const QRect at(e->mapTo(card, QPoint()), e->size());
    // Stays 0 on a card without eTAR, where no label is cut off from above. With the edit at y 10
    // and 20 high it becomes 30, and a label whose top is at 29 is left out.
    int floor = 0;
    if (auto *tar = card->findChild<QWidget *>(QStringLiteral("eTAR")))
        floor = tar->mapTo(card, QPoint()).y() + tar->height();
    QList<QLabel *> found;
    for (QLabel *l : card->findChildren<QLabel *>()) {
        const QRect r(l->mapTo(card, QPoint()), l->size());
        // Keeps labels that end above the editor, start no higher than floor and span the editor's
        // middle column. The table's heading is excluded by its text, because it is wide enough to
        // span the columns as well.
        if (l->isVisible() && !l->text().isEmpty() && l->text() != heading && r.bottom() < at.top() &&
            r.top() >= floor && r.left() <= at.center().x() && r.right() >= at.center().x())
            found << l;
    }
    // Sorted by top edge, so a heading shared by several columns comes before the column's own:
    // "Всего / на начало ОП".
    std::sort(found.begin(), found.end(),
              [card](QLabel *a, QLabel *b) { return a->mapTo(card, QPoint()).y() < b->mapTo(card, QPoint()).y(); });
    QStringList texts;
    for (QLabel *l : found)
        texts << l->text();
    return texts.join(QStringLiteral(" / "));
}

void TestRsv1Older::sectionCardCaptions_data()
{
    QTest::addColumn<QString>("raz");
    QTest::addColumn<QString>("first");          // a tariff table's first line (typed into), else empty
    QTest::addColumn<QString>("heading");        // over the table, as the form words it
    QTest::addColumn<QStringList>("heads");      // "editor=the headings over it"
    QTest::addColumn<QStringList>("captions");   // "editor=what stands beside it"
    QTest::addColumn<bool>("firstWindow");       // its height too within the program's first window (600)
    const QString paid = QStringLiteral("ОПС: Сумма выплат и иных вознаграждений, начисленных в пользу физических "
                                        "лиц (ст.7)*");
    const QString base = QStringLiteral("База для начисления страховых взносов на ОПС");
    const QString charged = QStringLiteral("Начислено страховых взносов на ОПС");
    const QString law = QStringLiteral("Федерального закона от 24 июля 2009 г. № 212-ФЗ");
    const QString months = QStringLiteral("В т.ч. за последние три месяца ОП / ");
    const QStringList tariffHeads = {"eP%1N=Всего / на начало ОП", "eP%1G=Всего / с начала РП",
                                     "eP%1M1=" + months + "1 месяц", "eP%1M2=" + months + "2 месяц",
                                     "eP%1M3=" + months + "3 месяц"};
    const auto headsOf = [&](const char *line) {
        QStringList out;
        for (const QString &h : tariffHeads)
            out << h.arg(QLatin1String(line));
        return out;
    };
    const QString pension = QStringLiteral("Страховые взносы на обязательное пенсионное страхование / ");
    const QString medical = QStringLiteral("Страховые взносы на обязательное медицинское страхование");
    const QString start = QStringLiteral("Остаток страховых взносов, подлежащих уплате на начало расчетного периода "
                                         "(+) задолженность, (-) переплата");
    const QString end = QStringLiteral("Остаток страховых взносов, подлежащих уплате на конец отчетного периода "
                                       "(+) задолженность, (-) переплата");
    const QString accrued = QStringLiteral("в том числе за последние три месяца отчетного периода / ");
    const QString paidMonths = QStringLiteral("за последние три месяца отчетного периода / ");
    // Captions of section 1 with the column suffix left open: "PST" turns the first into
    // "eP100PST=100 / ..." for 2013, and "STR" gives eP100STR for 2012. The line eP14N has no
    // code, so its expected text begins with the caption itself.
    const QStringList section1 = {"eP100%1=100 / " + start,
                                  "eP110%1=110 / Начислено страховых взносов с начала РП",
                                  "eP111%1=111 / " + accrued + "1 месяц",
                                  "eP113%1=113 / " + accrued + "3 месяц",
                                  "eP114%1=114 / Итого подлежит уплате за последние 3 месяца",
                                  "eP120%1=120 / Доначислено страховых взносов с начала РП",
                                  "eP130%1=130 / Всего к уплате",
                                  "eP14N%1=Уплачено на начало отчетного периода",
                                  "eP140%1=140 / Уплачено с начала расчетного периода, в том числе",
                                  "eP142%1=142 / " + paidMonths + "2 месяц",
                                  "eP144%1=144 / " + paidMonths + "итого",
                                  "eP145%1=145 / за предыдущие расчетные периоды",
                                  "eP150%1=150 / " + end};
    const auto section1Of = [&](const char *column) {
        QStringList out;
        for (const QString &c : section1)
            out << c.arg(QLatin1String(column));
        return out;
    };

    QTest::newRow("2013 1") << "10" << "" << ""
                            << QStringList{"eP100PST=" + pension + "страховая часть",
                                           "eP100PNK=" + pension + "накопительная часть",
                                           "eP100PD1=по дополнительному тарифу / ч.1 ст.58.3",
                                           "eP100PD2=по дополнительному тарифу / ч.2 ст.58.3", "eP100FMS=" + medical}
                            << section1Of("PST") + QStringList{"eP121PST=121 / в т.ч. с сумм, превыш предельную "
                                                               "величину базы"}
                            << false;
    QTest::newRow("2013 2.1")
        << "21" << "P201" << "" << headsOf("201")
        << QStringList{"eP201N=201 / " + paid + " / 1966 г.р. и старше",
                       "eP203M3=203 / " + paid + " / иностр и без гражд",
                       "eP213N=213 / Суммы, не подлежащие обложению страховыми взносами (ст.9)* / иностр и без гражд",
                       "eP223G=223 / Сумма расходов, принимаемых к вычету (ч.7 ст.8)* / иностр и без гражд",
                       "eP233N=233 / Суммы, превышающие предельную величину базы для начисления страховых взносов / "
                       "иностр и без гражд",
                       "eP240G=240 / " + base + " / на страховую часть",
                       "eP241M1=241 / " + base + " / на накопительную часть",
                       "eP250G=250 / " + charged + " / на страховую часть",
                       "eP261G=261 / в т.ч., по которым база превыс. предел",
                       "eP271N=271 / ОМС: Сумма выплат и иных вознаграждений (ст.7)*",
                       "eP274N=274 / Суммы, превышающие предельную величину базы (ст.8)*"}
        << false;
    // The %1 takes the part of the article: 1 for table 2.2 and 2 for table 2.3. The line break
    // belongs to the label's text and has to match as well.
    const QString extra = QStringLiteral("Расчет страховых взносов по дополнительному тарифу для отдельных категорий "
                                         "плательщиков страховых взносов,\nуказанных в части %1 статьи 58.3 ") + law;
    // The two tables are worded alike and differ in their first line, 280 or 290, in the part of
    // the article and in the footnote marks after the heading.
    for (const auto &[tag, raz, l0, marks] : {std::tuple{"2013 2.2", "22", 280, "*"}, std::tuple{"2013 2.3", "23", 290, "**"}}) {
        // Turns an offset into a line number as text: line(3) is "283" in table 2.2 and "293" in
        // table 2.3.
        const auto line = [l0](int d) { return QString::number(l0 + d); };
        QStringList heads;
        for (const QString &h : tariffHeads)
            heads << h.arg(line(0));
        QTest::newRow(tag)
            << raz << "P" + line(0) << extra.arg(QLatin1String(raz) == QLatin1String("22") ? 1 : 2) + QLatin1String(marks)
            << heads
            << QStringList{"eP" + line(0) + "N=" + line(0) + " / Сумма выплат и иных вознаграждений, начисленных в "
                                                             "пользу физических лиц в соответствии со статьей 7 " + law,
                           "eP" + line(1) + "M1=" + line(1) + " / Суммы, не подлежащие обложению страховыми взносами в "
                                                              "соответствии со статьей 9 " + law,
                           "eP" + line(2) + "G=" + line(2) + " / Сумма расходов, принимаемых к вычету в соответствии с "
                                                             "частью 7 статьи 8 " + law,
                           "eP" + line(3) + "G=" + line(3) + " / База для начисления страховых взносов по "
                                                             "дополнительному тарифу",
                           "eP" + line(4) + "M3=" + line(4) + " / Начислено страховых взносов по дополнительному "
                                                              "тарифу",
                           "eP" + line(5) + "G=" + line(5) + " / Количество физических лиц, с выплат которым начислены "
                                                             "страховые взносы по дополнительному тарифу (чел.)"}
            << false;
    }
    QTest::newRow("2012 1") << "10" << "" << ""
                            << QStringList{"eP100STR=" + pension + "страховая часть",
                                           "eP100NAK=" + pension + "накопительная часть", "eP100FMS=" + medical}
                            << section1Of("STR") << true;
    QTest::newRow("2012 2")
        << "20" << "P201" << "" << headsOf("202")
        << QStringList{"eP202N=202 / " + paid + " / 1967 г.р. и моложе",
                       "eP213M2=213 / Суммы, не подлежащие обложению страховыми взносами (ст.9)* / иностр и без гражд",
                       "eP231N=231 / Суммы, превышающие предельную величину базы для начисления страховых взносов "
                       "(ст.8)* / 1966 г.р. и старше",
                       "eP240G=240 / " + base + " / 1966 г.р. и старше",
                       "eP241G=241 / " + base + " / 1967 г.р. и моложе",
                       "eP251M3=251 / " + charged + " / накопительная часть",
                       "eP252G=252 / " + charged + " / с сумм, превыш предел",
                       "eP260G=260 / Кол-во физ.лиц, по которым база превыс. предел (ст.8)*",
                       "eP274N=274 / Суммы,превышающие предельную величину базы (ст.8)*"}
        << false;

    // Section 3: the same cards in both forms.
    const QString total = QStringLiteral("Всего с начала расчетного периода");
    const QString lastMonths = QStringLiteral("В том числе за последние три месяца отчетного периода / ");
    const QString nine = QStringLiteral("По итогам 9-ти месяцев года, предшествующего текущему расчетному периоду");
    const QString current = QStringLiteral("По итогам текущего отчетного (расчетного) периода");
    const QString it = QStringLiteral("Для организаций, осуществляющих деятельность в области информационных "
                                      "технологий\n(за исключением организаций, заключивших с органами управления "
                                      "особыми экономическими зонами соглашения об осуществлении технико-внедренческой "
                                      "деятельности и производящих выплаты физическим лицам, работающим в "
                                      "технико-внедренческой особой экономической зоне или промышленно-производственной"
                                      " особой экономической зоне)");
    const QString engineering = QStringLiteral("Для организаций, оказывающих инжиниринговые услуги, за исключением "
                                               "организаций, заключивших с органами\nуправления особыми экономическими "
                                               "зонами соглашения об осуществлении технико-внедренческой деятельности");
    const QString nonprofit = QStringLiteral(
        "Для некоммерческих организаций (за исключением государственных (муниципальных) учреждений), "
        "зарегистрированных в установленном законодательством Российской Федерации порядке, применяющих упрощенную "
        "систему налогообложения и осуществляющих в соответствии с учредительными документами деятельность в области "
        "социального обслуживания населения, научных исследований и разработок, образования, здравоохранения, "
        "культуры и искусства (деятельность театров, библиотек, музеев и архивов) и массового спорта (за исключением "
        "профессионального)");
    // The cards of section 3 are expected to read the same in both years, so one set of rows
    // serves both and only the tag and two field suffixes change.
    for (const char *year : {"2013", "2012"}) {
        const bool y13 = QLatin1String(year) == QLatin1String("2013");
        const QString date = y13 ? QStringLiteral("A") : QStringLiteral("D");
        const QString number = y13 ? QStringLiteral("B") : QStringLiteral("N");
        QTest::newRow(qPrintable(QLatin1String(year) + " 3.2"))
            << "32" << "" << ""
            << QStringList{"eP321G=" + total, "eP321M1=" + lastMonths + "1 месяц", "eP321M3=" + lastMonths + "3 месяц"}
            << QStringList{"eP321G=321 / Численность членов организации, всего (чел.)",
                           "eP322M2=322 / из них: численность инвалидов и их законых представителей (чел.)",
                           "eP323G=323 / Удельный вес численности инвалидов и их законных представителей в численности "
                           "членов организации (%)"}
            << false;
        QTest::newRow(qPrintable(QLatin1String(year) + " 3.3"))
            << "33" << ""
            << "Для организаций, уставный капитал которых полностью состоит\nиз вкладов общественных организаций "
               "инвалидов"
            << QStringList{"eP331G=" + total, "eP331M2=" + lastMonths + "2 месяц"}
            << QStringList{"eP331G=331 / Среднесписочная численность, всего (чел.)",
                           "eP332G=332 / из них: среднесписочная численность инвалидов (чел.)",
                           "eP333M1=333 / Удельный вес инвалидов в среднесписочной численности (%)",
                           "eP334G=334 / Фонд оплаты труда, всего (руб.)",
                           "eP335M3=335 / из них: заработная плата инвалидов (руб. коп)",
                           "eP336G=336 / Удельный вес заработной платы инвалидов, %"}
            << false;
        QTest::newRow(qPrintable(QLatin1String(year) + " 3.4"))
            << "34" << "" << it
            << QStringList{"eP341A=" + nine, "eP341B=" + current,
                           "dP345" + date + "=" + nine + " / Дата записи в реестре\nаккредитованных организаций",
                           "eP345" + number + "=" + current + " / № записи в реестре\nаккредитованных организаций"}
            << QStringList{"eP341A=341 / Сумма доходов, определяемая в соответствии со статьей 248 Налогового кодекса "
                           "Российской Федерации, всего (в рублях)",
                           "eP342B=342 / из них: сумма доходов, определяемая исходя из критериев, указанных в пункте 2 "
                           "части 2.1 или пункте 2 части 2.2 статьи 57 " + law + " (в рублях)",
                           "eP343A=343 / Доля доходов, определяемая в целях применения части 5 статьи 58 " + law + " (%)",
                           "eP344A=344 / Средняя численность работников*/ среднесписочная численность работников*(чел.)",
                           "dP345" + date + "=345 / Сведения из реестра аккредитованных организаций, осуществляющих "
                                            "деятельность в области информационных технологий*"}
            << true;
        // This card has a single column, so its editors carry the line number with no period
        // suffix.
        QTest::newRow(qPrintable(QLatin1String(year) + " 3.6"))
            << "36" << "" << "" << QStringList{"eP361=С начала отчетного (расчетного) периода"}
            << QStringList{"eP361=361 / Сумма доходов, определяемая в соответствии со статьей 346.15 Налогового кодекса "
                           "Российской Федерации, всего (в рублях)",
                           "eP362=362 / из них: сумма доходов, определяемая в целях применения части 1.4 статьи 58 "
                           "Федерального закона от 24 июля 2009 г. №212-ФЗ (в рублях)",
                           "eP363=363 / Доля доходов, определяемая в целях применения части 1.4 статьи 58 Федерального "
                           "закона от 24 июля 2009г. № 212-ФЗ (%)"}
            << true;
        QTest::newRow(qPrintable(QLatin1String(year) + " 3.7"))
            << "37" << "" << nonprofit
            << QStringList{"eP371A=По итогам года, предшествующего текущему расчетному периоду",
                           "eP371B=По итогам текущего расчетного периода"}
            << QStringList{"eP371A=371 / Сумма доходов*, всего (в рублях)",
                           "eP372B=372 / из них: сумма доходов в виде целевых поступлений на содержание некоммерческих "
                           "организаций и ведение ими уставной деятельности, поименованной в п.11 ч.1 ст.58 ФЗ от "
                           "24.07.2009г. №212-ФЗ, определяемых в соответствии с п.2 ст.251 НК Российской Федерации (в "
                           "рублях)",
                           "eP373A=373 / сумма доходов в виде грантов, получаемых для осуществления деятельности, "
                           "поименованной в п.11 ч.1 ст.58 ФЗ от 24.07.2009г. №212-ФЗ, определяемых в соответствии с "
                           "пп.14 п.1 ст.251 НК Российской Федерации (в рублях)",
                           "eP374B=374 / сумма доходов от осуществления видов экономической деятельности, указанных в пп. "
                           "«р»-«ф»,«я.4»-«я.6» п.8 ч.1 ст.58 ФЗ от 24.07.2009г.",
                           "eP375A=375 / Доля доходов, определяемая в целях применения ч.5.1 ст.58 ФЗ от 24.07.2009г. "
                           "№212-ФЗ (%)"}
            << true;
        QTest::newRow(qPrintable(QLatin1String(year) + " 3.8"))
            << "38" << "" << engineering
            << QStringList{"eP381A=" + nine, "eP384B=" + current,
                           "dP385" + date + "=" + nine + " / Дата получения положительного\nзаключения",
                           "eP385" + number + "=" + current + " / №"}
            << QStringList{"eP381B=381 / Сумма доходов, определяемая в соответствии со статьей 248 Налогового кодекса "
                           "Российской Федерации, всего (в рублях)",
                           "eP382A=382 / из них: сумма доходов от реализации инжиниринговых услуг, определяемая в целях "
                           "применения пункта 1 части 5.4 статьи 58 " + law + " (в рублях)",
                           "eP383B=383 / Доля доходов, определяемая в целях применения пункта 1 части 5.4 статьи 58 " +
                               law + " (%)",
                           "eP384A=384 / Средняя численность работников (чел.)",
                           "eP385" + number + "=385 / Сведения о получении положительного заключения экспертного совета "
                                              "по технико-внедренческим особым экономическим зонам*"}
            << true;
    }
    // After the slash come four spaces: one from the separator that labelsBeside puts in, three
    // from the label's own text.
    QTest::newRow("2011 2") << "2" << "P201" << "" << headsOf("201")
                            << QStringList{"eP201N=201 /    лицам 1966 г.р. и старше"} << false;
}

// The section cards of the three forms read as the form: the table's heading, the
// columns' headings over the cells (in the tariff tables "на начало ОП" and "с начала
// РП" under "Всего", then the three months under "В т.ч. за последние три месяца
// ОП"), each line's code and caption under its group's; every text whole within its
// label, the card within the first window where it was. In a tariff table typed
// figures land in the column they are typed in, Tab goes left to right past the
// computed total.
void TestRsv1Older::sectionCardCaptions()
{
    QFETCH(QString, raz);
    QFETCH(QString, first);
    QFETCH(QString, heading);
    QFETCH(QStringList, heads);
    QFETCH(QStringList, captions);
    QFETCH(bool, firstWindow);
    // The checks run from reading to changing: texts and positions first, then typing, and the
    // layout check last because it overwrites the figures. A check that fails here leaves only
    // this lambda.
    QVERIFY(onSectionCard(raz, [&](QWidget *m, QWidget *) {
        // The section cards of the three forms are all expected to be of this one class, which
        // gives the test pBlank and the card's DataSet.
        auto *bk = qobject_cast<TA13RSV1_sec_bk *>(m);
        QVERIFY(bk);
        QStringList texts;
        for (QLabel *l : bk->pBlank->findChildren<QLabel *>())
            texts << l->text();
        // A heading has to appear exactly once. For a row without one the same count stands on
        // both sides, so the comparison passes whatever the card holds.
        QCOMPARE(texts.count(heading), heading.isEmpty() ? texts.count(QString()) : 1);
        // Splits at the first "=" only: what comes before names the editor, and the remainder,
        // with further "=" signs if it had them, is the expected text.
        const auto check = [&](const QStringList &expected, bool over) {
            for (const QString &c : expected) {
                const QString name = c.section(QLatin1Char('='), 0, 0);
                auto *e = m->findChild<QWidget *>(name);
                QVERIFY2(e, qPrintable(name));
                QCOMPARE(over ? labelsOver(m, e, heading) : labelsBeside(m, e), c.section(QLatin1Char('='), 1));
            }
        };
        check(heads, true);
        check(captions, false);
        if (!first.isEmpty()) {
            // Typed from the first figure on: N, then Tab to the first month, past the total.
            QList<QWidget *> cells;
            // The index in cells follows this order, N 0, G 1, M1 2, M2 3, M3 4, and each cell has
            // to stand to the right of the one before.
            for (const char *c : {"N", "G", "M1", "M2", "M3"}) {
                cells << m->findChild<QWidget *>(QStringLiteral("e") + first + QLatin1String(c));
                QVERIFY2(cells.last(), qPrintable(first + QLatin1String(c)));
                if (cells.size() > 1)
                    QVERIFY(cells.last()->mapTo(m, QPoint()).x() > cells[cells.size() - 2]->mapTo(m, QPoint()).x());
            }
            cells[0]->setFocus();
            testkit::type(m, QStringLiteral("100"));
            testkit::key(m, Qt::Key_Tab);
            // From N the focus must land on index 2, the first month: index 1 is the computed
            // total G, which is not typed.
            QCOMPARE(QApplication::focusWidget(), cells[2]);
            testkit::type(m, QStringLiteral("5"));
            testkit::key(m, Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), cells[3]);
            testkit::type(m, QStringLiteral("7"));
            // Leaves the second month as well before the figures are read, so that all three typed
            // cells have been left in the same way.
            testkit::key(m, Qt::Key_Tab);
            const auto figure = [&](const char *c) {
                return bk->DataSet->fieldByName(first + QLatin1String(c))->asFloat();
            };
            QCOMPARE(figure("N"), 100.0);
            QCOMPARE(figure("M1"), 5.0);
            QCOMPARE(figure("M2"), 7.0);
            // The total has to follow from the typed figures: 100 + 5 + 7 = 112, with the third
            // month left untyped.
            QCOMPARE(figure("G"), 112.0);
        }
        // Last: the check fills every box with its widest value.
        QStringList faults = testkit::layoutFaults(m, bk->pBlank);
        // The captions and headings wrap: every line of them within the label.
        for (QLabel *l : bk->pBlank->findChildren<QLabel *>())
            if (l->wordWrap() && l->heightForWidth(l->width()) > l->height())
                faults << QStringLiteral("«%1»: %2 of %3 pixels high").arg(l->text()).arg(l->height()).arg(
                              l->heightForWidth(l->width()));
        // Every card within the first window's width (800, 808 with its edges).
        faults += testkit::widthFaults(m, QRect(0, 0, 808, 600));
        // Measured without the window's edges, while the rectangle given to widthFaults is 808
        // wide to leave room for them.
        if (m->width() > 800)
            faults << QStringLiteral("%1 pixels wide within its edges, beyond the first window").arg(m->width());
        // The height is held to the limit only for the rows that ask for it; the cards of the
        // tariff tables are exempt.
        if (firstWindow && m->height() > 600)
            faults << QStringLiteral("%1 pixels high, beyond the first window").arg(m->height());
        // Column headings side by side stand apart as drawn: their texts keep a gap
        // between them, so two headings never read as one.
        QList<QPair<QLabel *, QRect>> drawn;
        // Only centred labels count as column headings. The rectangle collected is that of the
        // wrapped text and not of the label, so the gap measured later is the one between the
        // words as drawn.
        for (QLabel *l : bk->pBlank->findChildren<QLabel *>())
            if (l->alignment() & Qt::AlignHCenter)
                drawn.append({l, l->fontMetrics()
                                     .boundingRect(l->contentsRect(), int(l->alignment()) | Qt::TextWordWrap, l->text())
                                     .translated(l->mapTo(m, QPoint()))});
        // Goes over ordered pairs, and the first condition holds only when a is left of b, so a
        // pair is reported once. With a ending at pixel 100 and b starting at 107 the difference
        // is 7 and counts as a fault, told as 6 pixels apart, since right() is the last pixel
        // inside; from 108 on it passes.
        for (const auto &[a, ra] : drawn)
            for (const auto &[b, rb] : drawn)
                if (ra.right() < rb.left() && ra.top() <= rb.bottom() && rb.top() <= ra.bottom() &&
                    rb.left() - ra.right() < 8)
                    faults << QStringLiteral("«%1» and «%2» %3 pixels apart")
                                  .arg(a->text(), b->text()).arg(rb.left() - ra.right() - 1);
        // All faults are gathered and reported together, so one failure shows everything wrong
        // with the card.
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        testkit::key(m, Qt::Key_Escape);
    }));
}

void TestRsv1Older::twoPeriodTabOrder_data()
{
    QTest::addColumn<QString>("raz");
    QTest::addColumn<QStringList>("order");   // the editors Tab reaches from the first on
    const auto order = [](const char *a, const char *b, std::initializer_list<const char *> lines, const QString &date,
                          const QString &number) {
        QStringList out;
        for (const char *column : {a, b})
            for (const char *l : lines)
                out << QStringLiteral("eP%1%2").arg(QLatin1String(l), QLatin1String(column));
        // An empty date stands for a card with no register entry, and then the number is not used
        // either.
        if (!date.isEmpty())
            out << date << number;
        return out;
    };
    QTest::newRow("2013 3.4") << "34" << order("A", "B", {"341", "342", "344"}, "dP345A", "eP345B");
    QTest::newRow("2013 3.7") << "37" << order("A", "B", {"371", "372", "373", "374"}, "", "");
    QTest::newRow("2013 3.8") << "38" << order("A", "B", {"381", "382", "384"}, "dP385A", "eP385B");
    QTest::newRow("2012 3.4") << "34" << order("A", "B", {"341", "342", "344"}, "dP345D", "eP345N");
    QTest::newRow("2012 3.7") << "37" << order("A", "B", {"371", "372", "373", "374"}, "", "");
    QTest::newRow("2012 3.8") << "38" << order("A", "B", {"381", "382", "384"}, "dP385D", "eP385N");
}

// The two-period cards are typed as the form reads them: down the year before, then
// down the current period, the register entry's date and number last; each figure
// lands in the field of its line and period.
void TestRsv1Older::twoPeriodTabOrder()
{
    QFETCH(QString, raz);
    QFETCH(QStringList, order);
    QVERIFY(onSectionCard(raz, [&](QWidget *m, QWidget *) {
        auto *bk = qobject_cast<TA13RSV1_sec_bk *>(m);
        QVERIFY(bk);
        auto *firstEdit = m->findChild<QWidget *>(order.first());
        QVERIFY(firstEdit);
        firstEdit->setFocus();
        QStringList reached;
        // Takes as many steps as there are expected editors. The last Tab leaves the final one
        // too, before the fields are read.
        for (int i = 0; i < order.size(); ++i) {
            QWidget *at = QApplication::focusWidget();
            QVERIFY(at);
            reached << at->objectName();
            // Stops at the first wrong editor, so nothing is typed there; the comparison after the
            // loop then shows the path up to that point.
            if (reached.last() != order[i])
                break;
            // Types the position counted from 1, a different figure for each editor, so that two
            // fields swapped show up. The date editor is not of this class and is passed without
            // typing, though it still uses up its number.
            if (qobject_cast<TZRNumberEditEh *>(at))
                testkit::type(m, QString::number(i + 1));
            testkit::key(m, Qt::Key_Tab);
        }
        QCOMPARE(reached, order);
        // The name without its first letter is the field: eP342B, fifth in the 2013 card 3.4, must
        // have put 5 into P342B. The date editor begins with "d" and is skipped, as nothing was
        // typed into it.
        for (int i = 0; i < order.size(); ++i)
            if (order[i].startsWith(QLatin1Char('e')))
                QCOMPARE(bk->DataSet->fieldByName(order[i].mid(1))->asFloat(), double(i + 1));
        testkit::key(m, Qt::Key_Escape);
    }));
}

void TestRsv1Older::cessationLabelWhole_data()
{
    // Present only because rows need a column. There is no row for 2011, so that form's title card
    // is not checked here.
    QTest::addColumn<int>("unused");
    QTest::newRow("2012") << 0;
    QTest::newRow("2013") << 0;
}

// The title card shows "Прекращение деятельности" whole beside its box.
void TestRsv1Older::cessationLabelWhole()
{
    const OldForm f = formOf(QString::fromLatin1(QTest::currentDataTag()));
    const qint64 nmr = newReport(f);
    TARSV1_mf mf;
    mf.OpenRegister();
    QVERIFY(ARSV1_dm->qARSV1->locate(QStringLiteral("NMR"), nmr));
    // Becomes true only after the checks in the handler, so neither a card that never opens nor a
    // failed check can pass for success.
    bool seen = false;
    testkit::whenModal([](QWidget *m) { return qobject_cast<Tzr_bk *>(m) != nullptr; }, [&seen](QWidget *m) {
        auto *likv = m->findChild<QCheckBox *>(QStringLiteral("cLIKV"));
        QVERIFY(likv);
        QCOMPARE(likv->text(), QStringLiteral("Прекращение деятельности"));
        // The size hint is the width the box needs for its whole text; if it is larger than the
        // actual width, the caption is cut. The message gives both numbers.
        QVERIFY2(likv->sizeHint().width() <= likv->width(),
                 qPrintable(QStringLiteral("%1 > %2").arg(likv->sizeHint().width()).arg(likv->width())));
        // The geometry is in the parent's coordinates, so this catches a box that is wide enough
        // itself but runs past the parent's right edge.
        QVERIFY(likv->geometry().right() < likv->parentWidget()->width());
        seen = true;
        testkit::key(m, Qt::Key_Escape);
    });
    // Opens the card of the register's current report, placed by locate() above; the handler must
    // already be registered, since the card is modal.
    mf.aOpeExecute();
    testkit::settle();
    QVERIFY(seen);
}

// A 2011 title page with an OKOPF of five characters for its two boxes: the print
// names it and leaves its boxes empty instead of printing "12".
void TestRsv1Older::titleValueLongerThanItsBoxes()
{
    // This test has no data rows, so the form is named directly and not taken from the current
    // tag.
    const OldForm f = formOf(QStringLiteral("2011"));
    // Needed because printWithoutTemplate deletes this very file.
    testkit::installTemplate(f.templateName);
    const qint64 nmr = newReport(f, QStringLiteral("12300"));
    markFormed(nmr);
    Window w(f, nmr);
    QList<Tzr_dlgSeen> said;
    QStringList title;
    QVERIFY(printByKeys(w, said, title));
    QCOMPARE(said.size(), 1);
    // The message is split and searched for a whole line, so other lines may stand around it, but
    // this one must match exactly, with the value, its length 5 and the 2 boxes.
    QVERIFY2(said[0].Text2.split(QLatin1Char('\n')).contains(QStringLiteral("ОКОПФ: 12300 — знаков 5, клеток 2")),
             qPrintable(said[0].Text1 + QLatin1Char('|') + said[0].Text2));
    const qsizetype at = title.indexOf(QStringLiteral("ОКОПФ"));
    // Checked before indexing, since title may be empty or lack the caption.
    QVERIFY(at >= 0 && at + 1 < title.size());
    // The page's texts come in order, so the caption of the next field directly after "ОКОПФ"
    // means that nothing was printed in its boxes; a cut value would have put "1" here.
    QCOMPARE(title[at + 1], QStringLiteral("ОКФС"));
    // The value that fits beside it prints as ever.
    QCOMPARE(title.mid(at + 2, 2), (QStringList{"1", "6"}));
}

void TestRsv1Older::copiesDeclared_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("table");
    // The table comes from its own column and not from formOf, which would take the tag
    // "2010-2011" for the 2013 form.
    QTest::newRow("2010-2011") << "РСВ-1 2010" << "A10RSV1";
    QTest::newRow("2012") << "РСВ-1 2012" << "A12RSV1";
    QTest::newRow("2013") << "РСВ-1 2013" << "A13RSV1";
}

// What each of the older forms copies from the cards is declared once, naming real
// columns: every organisation value its report row takes when it is made, and the
// names of every list of the form whose rows point at an employee.
void TestRsv1Older::copiesDeclared()
{
    QFETCH(QString, name);
    QFETCH(QString, table);
    // Checks the declarations against the database before this form's own is looked at, and lists
    // the faults in the failure message.
    QVERIFY2(testkit::declarationFaults(db()).isEmpty(), qPrintable(testkit::declarationFaults(db()).join('\n')));
    const requisites::Declaration d = testkit::declaration(name);
    QCOMPARE(d.organisation.table, table);
    QStringList declared;
    for (const requisites::Copy &c : d.organisation.fields)
        declared << c.column;
    // Compares order too, so the declaration has to list the columns in the same sequence as
    // OrganisationFields(). The 2012 and 2013 forms share one list.
    QCOMPARE(declared, table == QLatin1String("A10RSV1") ? rsv1::a10::OrganisationFields() : rsv1::a13::OrganisationFields());
    // The form's lists keeping an employee's key, as the database has them.
    const QStringList lists =
        db().selectValue(QStringLiteral("select list(trim(rdb$relation_name), ',') from (select rdb$relation_name "
                                        "from rdb$relation_fields where rdb$field_name = 'INS' and "
                                        "rdb$relation_name starting with :T and rdb$view_context is null "
                                        "and exists (select 1 from rdb$relations r where r.rdb$relation_name = "
                                        "rdb$relation_fields.rdb$relation_name and r.rdb$view_blr is null) "
                                        "order by 1)"),
                         {{"T", table}})
            .toString()
            .split(QLatin1Char(','), Qt::SkipEmptyParts);
    // Collects the tables named in the declaration, to be held against the tables that, by the
    // database's own catalogue, have an INS column; views are left out of that query.
    QStringList persons;
    for (const requisites::CopiedPersons &p : d.persons) {
        persons << p.table;
        QStringList columns;
        for (const requisites::Copy &c : p.fields)
            columns << c.column;
        // The three name columns are the minimum; a declaration may copy further columns and still
        // pass.
        for (const QString &n : {QStringLiteral("FM"), QStringLiteral("IM"), QStringLiteral("OT")})
            QVERIFY2(columns.contains(n), qPrintable(p.table + QLatin1Char('.') + n));
    }
    // The query returns its names sorted while the declaration has an order of its own. After
    // sorting, a list missing from the declaration, one too many or one declared twice makes the
    // comparison fail.
    persons.sort();
    QCOMPARE(persons, lists);
}

} // namespace

// The .moc below is included before the outer namespaces close. Q_MOC_RUN hides those namespaces
// from moc, so the code it generates names the class without them and has to be compiled inside
// them.
TESTKIT_MAIN(TestRsv1Older)
#include "tst_rsv1_older.moc"
#ifndef Q_MOC_RUN
} }
#endif
