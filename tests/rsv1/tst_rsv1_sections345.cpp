// The editors of sections 3 to 5 of an RSV-1 report of the 2014 and the 2015 form,
// through their real windows over a report made with its default rows: which section
// codes each form opens; the section 4, 3.4 and 5 lists creating, editing, deleting
// and summing rows; a formed report refusing new and delete and opening its cards
// read only; a student chosen twice; a delete of several rows of which the database
// keeps one; the bounds of the editors.
#include "core/cardtable.h"
#include "core/books/s_okved_fm.h"
#include "core/books/s_paspo_fm.h"
#include "core/mainwindow.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "core/zrforms.h"
#include "platform/common/decimal.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/dberror.h"
#include "platform/ui/dbgrid.h"
#include "rsv1/a14/a14rsv1_dm.h"
#include "rsv1/a14/a14rsv1_sec345.h"
#include "rsv1/a14/a14rsv1_sections.h"
#include "rsv1/a14/a14rsv1_year.h"
#include "rsv1/arsv1_dm.h"
#include "rsv1/rsv1.h"
#include "rsv1/rsv1_new.h"
#include "platform/ui/gridheader.h"
#include "testkit/captions.h"
#include "testkit/layout.h"
#include "testkit/mainwindow.h"
#include "testkit/menus.h"
#include "testkit/modal.h"
#include "testkit/program.h"
#include "testkit/suite.h"
#include "testkit/testkit.h"
#include "testkit/typing.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#ifndef Q_MOC_RUN
namespace { namespace tst_rsv1_sections345 {
#endif

using testkit::when;

namespace {

// Reached through zr_dm at every call, so nothing here may run before the program's data module
// exists. The tests and the windows under test share this one connection, which lets a test read
// back at once what a window saved.
Database &db() { return zr_dm->db; }

// Reads the first value of any query as an int, so the tests also use it to fetch a single
// whole-number column such as P351B or DOK. A NULL converts to 0, so a comparison with 0 does not
// tell an empty field from a zero.
int count(const QString &sql, const QVariantMap &params = {})
{
    return db().selectValue(sql, params).toInt();
}

// A report of the form of period `nmp` with the rows a new report starts with, the
// current report of the register and of the report's data module.
qint64 newReport(int nmp, bool formed = false)
{
    // The key is drawn before the inserts because the register row, the report row and the default
    // rows must all carry the same NMR.
    const qint64 nmr = db().nextId();
    // STS '*' is what makes the report a formed one; otherwise the status is bound as a null
    // string. The date written here is the one handed to AddDefaultRows below.
    db().execute(QStringLiteral("insert into ARSV1 (NMR, DAT, NMP, KOR, STS) values (:N, '2015-07-10', :P, 0, :S)"),
                 {{"N", nmr}, {"P", nmp}, {"S", formed ? QStringLiteral("*") : QString()}});
    db().execute(QStringLiteral("insert into A14RSV1 (NMR) values (:N)"), {{"N", nmr}});
    rsv1::AddDefaultRows(nmr, nmp, QDate(2015, 7, 10));
    // The row was written by plain SQL behind the register's dataset, so the dataset is reopened
    // to see it and then moved to it. The windows would otherwise work with a register that stands
    // elsewhere.
    DataSet *reg = ARSV1_dm->qARSV1;
    reg->close();
    reg->open();
    // The function returns a value, so QVERIFY, which returns nothing, cannot be used here. Going
    // on with the wrong current report would make later checks misleading, hence the abort.
    if (!reg->locate(QStringLiteral("NMR"), nmr))
        qFatal("no register row");
    // These datasets are global and still hold the report of the previous test. Each is closed
    // before its parameter changes and opened after, so that the header and the row lists of
    // sections 3.4, 4 and 5 all stand on the new report.
    for (DataSet *q : {A14RSV1_dm->qA14RSV1, A14RSV1_dm->qA14RSV1C, A14RSV1_dm->qA14RSV1D, A14RSV1_dm->qA14RSV1E,
                       A14RSV1_dm->qA14RSV1F}) {
        q->close();
        q->setParam(QStringLiteral("NMR_"), nmr);
        q->open();
    }
    return nmr;
}

// Adds an employee and returns the INS by which a test picks him. First name, patronymic and
// insurance number are the same for everyone, and init does not empty PASPO, so a surname such as
// Аннина can occur more than once in a run; look people up by INS.
int employee(const QString &fm)
{
    const int ins = int(db().nextId());
    db().execute(QStringLiteral("insert into PASPO (INS, FM, IM, OT, NST) values (:I, :F, 'Иван', 'Петрович', '112-233-445 95')"),
                 {{"I", ins}, {"F", fm}});
    return ins;
}

// Queues a step for the employee book; it opens nothing itself. Call it before the action that
// brings the book up, because that action does not return until the book has been dealt with.
void pickEmployee(int ins)
{
    // The id is captured by value because the step runs after this function has returned.
    when<TS_PASPO_fm>([ins](TS_PASPO_fm *w) {
        QVERIFY(w->DataSet->locate(QStringLiteral("INS"), ins));
        w->Choose();
    });
}

// Queues the answer of a user who closes the employee book without choosing. Queued after
// pickEmployee, it serves the second time the book comes up.
void pickNothing()
{
    when<TS_PASPO_fm>([](TS_PASPO_fm *w) { w->reject(); });
}

// Opens a section window of the form and runs `act` on it while it is shown.
void withList(int form, const QString &raz, qint64 nmr, const std::function<void(TA14RSV1_list_fm *)> &act)
{
    // The step is queued first because the editor call below returns only once the window has
    // closed. Tests therefore let `act` record what it saw in local variables and compare them
    // after withList returns.
    when<TA14RSV1_list_fm>([act](TA14RSV1_list_fm *w) {
        act(w);
        // A failed check inside `act` returns from `act` alone, so the window is still closed here
        // and the modal call can end instead of hanging the run.
        w->done(QDialog::Rejected);
    });
    // The lookup gives null for a section the form does not open, as the registry test expects of
    // 31, 32 and 34 in the 2015 form, so it is checked before being called through.
    const rsv1::SectionEditor *editor = rsv1::FindSectionEditor(form, raz);
    QVERIFY(editor);
    (*editor)({.owner = nullptr, .over = nullptr, .nmr = nmr});
}

// Types `text` into the amount editor as a user does and leaves it by Tab, which
// stores it.
void enter(QWidget *window, TZRNumberEditEh *e, const QString &text)
{
    // Key presses go to the active window and its focused field, so both are set before anything
    // is typed.
    testkit::activate(window);
    e->setFocus();
    // The old figure is selected and erased first; otherwise typing 0 into a field holding 200,00
    // would add to the old text instead of replacing it.
    e->selectAll();
    testkit::key(window, Qt::Key_Backspace);
    testkit::typeText(e, text);
    testkit::key(window, Qt::Key_Tab);
}

// Takes the object name of an editor on the card, such as "eOPS", and the figure as a user types
// it, with a decimal comma. The value reaches the card's dataset because enter leaves the field by
// Tab.
void setNumber(Tzr_bk *bk, const char *name, const QString &text)
{
    enter(bk, bk->Editor<TZRNumberEditEh>(name), text);
}

// Gives an amount with exactly two decimals and a point, so 207.25 compares as text without any
// rounding of a double. A value that is no number becomes "null", which keeps a missing amount
// apart from 0.00.
QString money(const QVariant &v)
{
    const auto d = Decimal::fromVariant(v);
    return d ? d->toString(2, QLatin1Char('.')) : QStringLiteral("null");
}


// A line of text a label draws on a card and where it draws it (a label's empty
// lines draw nothing).
struct DrawnLine {
    // Kept with its spaces, because headingFaults compares lines exactly: "В том числе за
    // последние три месяца " ends in a space before its line break, and the expected entry must
    // end so too.
    QString text;
    // In the coordinates of the card, so that lines of labels with different parents can be
    // compared with each other and with the editors.
    QRect at;
    // Not owned; valid only while the card lives. It tells which drawn lines belong to one label.
    QLabel *label;
};

// The widget's rectangle in the card's coordinates, however deeply it is nested. The widget must
// be a descendant of the card, as QWidget::mapTo requires.
QRect onCard(const QWidget *w, const QWidget *card)
{
    return QRect(w->mapTo(card, QPoint(0, 0)), w->size());
}

// Works out from the font, the alignment and the line breaks where each label puts its text,
// without painting anything. headingFaults needs this because a label's own rectangle says nothing
// about text that is cut off or fills only a part of it.
QList<DrawnLine> drawnLines(QWidget *card)
{
    QList<DrawnLine> out;
    for (QLabel *l : card->findChildren<QLabel *>()) {
        // Labels with word wrap are left out: their breaks depend on the width and are not in the
        // text, so splitting at the newline would give wrong lines.
        if (!l->isVisibleTo(card) || l->text().isEmpty() || l->wordWrap())
            continue;
        const QFontMetrics fm = l->fontMetrics();
        const QRect room(l->mapTo(card, l->contentsRect().topLeft()), l->contentsRect().size());
        const QStringList lines = l->text().split(QLatin1Char('\n'));
        // Empty lines count towards the height of the block although they are not reported, since
        // they still push the other lines up or down.
        const int high = int(lines.size()) * fm.lineSpacing();
        // QRect::bottom() is the last row inside the rectangle, hence the + 1. In a room with top
        // 10 and height 60, two lines with a spacing of 15 aligned to the bottom start at 69 + 1 -
        // 30 = 40.
        const int top = l->alignment() & Qt::AlignBottom    ? room.bottom() + 1 - high
                        : l->alignment() & Qt::AlignVCenter ? room.top() + (room.height() - high) / 2
                                                            : room.top();
        for (int i = 0; i < lines.size(); ++i) {
            // Only the output skips a blank line. The index still advances, so the lines after it
            // keep their true place.
            if (lines[i].trimmed().isEmpty())
                continue;
            const int wide = fm.horizontalAdvance(lines[i]);
            // A line wider than its label gets a rectangle that sticks out of the room, to the
            // left, to the right or on both sides according to the alignment. That is how
            // headingFaults notices cut text.
            const int left = l->alignment() & Qt::AlignRight     ? room.right() + 1 - wide
                             : l->alignment() & Qt::AlignHCenter ? room.left() + (room.width() - wide) / 2
                                                                 : room.left();
            out.append({lines[i], QRect(left, top + i * fm.lineSpacing(), wide, fm.height()), l});
        }
    }
    return out;
}

// Everything wrong with the headings of a section card as drawn. An entry is
// "targets=line|line": a label draws these lines (its empty ones left out) above each
// of the targets (editors by name, or "'361'" for the label of a line's code), over
// their middle. Every line a label draws must lie within the label and the card, and
// run over no other drawn line and no editor.
QStringList headingFaults(QWidget *card, const QStringList &entries)
{
    // Faults are collected rather than stopping at the first one, so one run of a card shows
    // everything that is out of place.
    QStringList faults;
    const QList<DrawnLine> drawn = drawnLines(card);
    QList<QRect> editors;
    for (QWidget *w : card->findChildren<QWidget *>())
        if (w->isVisibleTo(card) && (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w)))
            editors << onCard(w, card);
    for (const DrawnLine &d : drawn) {
        // A line is tested against both its label and the card, since a label may itself reach
        // beyond the edge of the card and have its text cut there.
        const QRect room(d.label->mapTo(card, d.label->contentsRect().topLeft()), d.label->contentsRect().size());
        if (!room.contains(d.at) || !card->rect().contains(d.at))
            faults << QStringLiteral("\"%1\" cut: drawn at %2,%3 %4x%5 in a label of %6,%7 %8x%9")
                          .arg(d.text).arg(d.at.x()).arg(d.at.y()).arg(d.at.width()).arg(d.at.height())
                          .arg(room.x()).arg(room.y()).arg(room.width()).arg(room.height());
        // Comparing addresses within the one list takes each pair of lines once and never a line
        // with itself, so an overlap is reported a single time.
        for (const DrawnLine &o : drawn)
            if (&o < &d && o.at.intersects(d.at))
                faults << QStringLiteral("\"%1\" runs over \"%2\"").arg(d.text, o.text);
        for (const QRect &e : editors)
            if (e.intersects(d.at))
                faults << QStringLiteral("\"%1\" runs over an editor").arg(d.text);
    }
    for (const QString &entry : entries) {
        // For "eP321M1,eP323M1=1 месяц" this gives two targets and one line. Everything after the
        // first equals sign belongs to the heading, split at the bars into its lines.
        const QStringList targets = entry.section(QLatin1Char('='), 0, 0).split(QLatin1Char(','));
        const QStringList lines = entry.section(QLatin1Char('='), 1).split(QLatin1Char('|'));
        QLabel *heading = nullptr;
        // A label matches when its drawn lines are the expected ones in the same order and number.
        // If several labels draw the same lines, the last one found is used, so a heading in an
        // entry should be unique on its card.
        for (QLabel *l : card->findChildren<QLabel *>()) {
            QStringList shown;
            for (const DrawnLine &d : drawn)
                if (d.label == l)
                    shown << d.text;
            if (!shown.isEmpty() && shown == lines)
                heading = l;
        }
        if (!heading) {
            faults << QStringLiteral("no label draws \"%1\"").arg(lines.join(QLatin1Char('|')));
            continue;
        }
        const QRect h = onCard(heading, card);
        // The bottom of the lowest drawn line is taken, not that of the label, because a label may
        // be taller than its text and reach down beside the cells without its words doing so.
        int lowest = 0;
        for (const DrawnLine &d : drawn)
            if (d.label == heading)
                lowest = std::max(lowest, d.at.bottom());
        for (const QString &name : targets) {
            QWidget *t = nullptr;
            // A name in quotes stands for a label found by its exact text; dropping the first and
            // last character turns '361' into 361. Other names are object names.
            if (name.startsWith(QLatin1Char('\''))) {
                for (QLabel *l : card->findChildren<QLabel *>())
                    if (l->isVisibleTo(card) && l->text() == name.mid(1, name.size() - 2))
                        t = l;
            } else {
                t = card->findChild<QWidget *>(name);
            }
            if (!t) {
                faults << QStringLiteral("%1: not on the card").arg(name);
                continue;
            }
            const QRect r = onCard(t, card);
            // The heading must end above the target and span its horizontal centre. An editor
            // covering pixels 110 to 169 has its centre at 139, so a heading covering 100 to 220
            // stands over it, while one ending at 130 does not.
            if (lowest >= r.top() || h.left() > r.center().x() || h.right() < r.center().x())
                faults << QStringLiteral("\"%1\" does not stand over %2").arg(lines.join(QLatin1Char('|')), name);
        }
    }
    return faults;
}
} // namespace

// All slots run in one program over one database, with the global data modules ARSV1_dm and
// A14RSV1_dm between them. A slot makes its report by newReport, queues steps for the windows it
// expects, sets off the action that opens them, and then checks what the steps recorded and what
// the tables hold. init empties the reports before each data row, and cleanup turns failed or
// unused steps into a failure.
class TestRsv1Sections345 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void registry_data();
    void registry();
    void section4List_data();
    void section4List();
    void emptySection4KeepsTheYearWhole();
    void section4PartNeverAboveItsTotal_data();
    void section4PartNeverAboveItsTotal();
    void activityList();
    void students();
    void registryEntryNeedsDate();
    void refusalStandsOverTheCard();
    void formedReport_data();
    void formedReport();
    void multiDeleteKeepsRefused();
    void bounds_data();
    void bounds();
    void beyondTheFieldRefused_data();
    void beyondTheFieldRefused();
    void sectionCardHeadings_data();
    void sectionCardHeadings();
    void mediaRegistryHeader();
    void activityCodeTypedOrPicked();
    void section4ListFits_data();
    void section4ListFits();
    void studentFiguresWhole_data();
    void studentFiguresWhole();

private:
    // Built with a fixed date and size, so what the windows take from their main window does not
    // change from run to run. SetMainWindow is given its address, so the pointer must be withdrawn
    // before this object goes.
    testkit::StandInMain m_main{QDate(2015, 10, 12), {1000, 700}};
};

void TestRsv1Sections345::initTestCase()
{
    // Comes first: the data modules and the script below work on the database that this call makes
    // ready.
    testkit::setUpProgram(QStringLiteral("rsv1_sections345"));
    SetMainWindow(&m_main);
    // Both modules are put in the globals that newReport and the windows read. Having qApp as
    // their parent, they are deleted with the application and not by this class.
    ARSV1_dm = new TARSV1_dm(qApp);
    A14RSV1_dm = new TA14RSV1_dm(qApp);
    RegisterRsv1Family();
    // A section 4 row of 13.00 roubles cannot be deleted.
    db().executeScript(QStringLiteral("CREATE EXCEPTION E_TEST_KEEP 'kept for the test';\n"
                                      "SET TERM ^ ;\n"
                                      "CREATE TRIGGER T_TEST_KEEP FOR A14RSV1D BEFORE DELETE AS BEGIN "
                                      "IF (OLD.OPS = 13) THEN EXCEPTION E_TEST_KEEP; END^\n"
                                      "SET TERM ; ^\n"));
}

void TestRsv1Sections345::init()
{
    // Runs before every data row, not just once per slot, so row counts of a report start anew
    // each time. Employees in PASPO and the OKVED book are not emptied here.
    db().execute(QStringLiteral("delete from ARSV1"));
    db().execute(QStringLiteral("delete from A14RSV1"));
    db().execute(QStringLiteral("delete from AVERTAN"));
    // A test that stopped early may have left steps behind; they must not act on the windows of
    // the next one.
    testkit::resetSteps();
}

void TestRsv1Sections345::cleanup()
{
    // Lets outstanding events run before the steps are counted.
    testkit::settle();
    // A failed check inside a step leaves only that step, and the test goes on. The failures are
    // gathered here with their texts, so a test cannot pass over them.
    QVERIFY2(testkit::failedSteps() == 0, qPrintable(testkit::stepFailures().join(QLatin1Char('\n'))));
    // A step still waiting means that a window the test expected never came up, for instance an
    // employee book that was not asked for a second time.
    QCOMPARE(testkit::pendingSteps(), 0);
}

void TestRsv1Sections345::cleanupTestCase()
{
    SetMainWindow(nullptr);
    testkit::tearDownProgram();
}

void TestRsv1Sections345::registry_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("raz");
    QTest::addColumn<QString>("window");   // empty: the form opens nothing
    QTest::addColumn<QString>("caption");
    // The section 3 cards are checked by window name alone, such as A14RSV1_31_bk; an empty
    // caption switches the title check off.
    for (const char *raz : {"31", "32", "33", "35", "36"})
        QTest::addRow("2014 %s", raz) << 2014 << raz << "A14RSV1_" + QString::fromLatin1(raz) + "_bk" << QString();
    QTest::newRow("2014 34") << 2014 << "34" << "A14RSV1_34_fm" << "3.4 Расчет условий";
    QTest::newRow("2014 40") << 2014 << "40" << "A14RSV1_40_fm" << "Суммы доначисленных";
    QTest::newRow("2014 50") << 2014 << "50" << "A14RSV1_50_fm" << "5.   Сведения";
    // An empty window name makes registry expect that no editor is found at all.
    for (const char *raz : {"31", "32", "34"})
        QTest::addRow("2015 %s: none", raz) << 2015 << raz << QString() << QString();
    // In the 2015 form the section code and the printed number differ: code 33 is titled 3.1 and
    // code 36 is titled 3.3. The caption is therefore checked beside the window name, which keeps
    // the code.
    QTest::newRow("2015 33 is 3.1") << 2015 << "33" << "A14RSV1_33_bk" << "3.1 Расчет условий на право применения тарифа, установленного п.6";
    QTest::newRow("2015 36 is 3.3") << 2015 << "36" << "A14RSV1_36_bk" << "3.3 Расчет";
    QTest::newRow("2015 40") << 2015 << "40" << "A14RSV1_40_fm" << "Суммы перерасчета";
    QTest::newRow("2015 50") << 2015 << "50" << "A14RSV1_50_fm" << "5.   Сведения";
}

void TestRsv1Sections345::registry()
{
    QFETCH(int, form);
    QFETCH(QString, raz);
    QFETCH(QString, window);
    QFETCH(QString, caption);
    // The period code has to belong to the form: 14401 goes with 2014 and 15402 with 2015
    // throughout these tests.
    const qint64 nmr = newReport(form == 2014 ? 14401 : 15402);
    const rsv1::SectionEditor *editor = rsv1::FindSectionEditor(form, raz);
    if (window.isEmpty()) {
        QVERIFY(!editor);
        return;
    }
    QVERIFY(editor);
    // Copied out by the step because the window is closed before the comparisons below are made.
    QString seen, title;
    // Any modal window is accepted, so a wrong one is closed and named in the failure too, instead
    // of staying open and blocking the run.
    testkit::whenModal([](QWidget *) { return true; }, [&](QWidget *w) {
        seen = w->objectName();
        title = w->windowTitle();
        QVERIFY(title.startsWith(QLatin1String("  ")));
        if (raz == QLatin1String("40"))
            QCOMPARE(w->width(), form == 2014 ? 775 : 780);
        // A card is left through its own cancel action, a list window as a plain dialog. Either
        // way the window closes and the editor call below returns.
        if (auto *bk = qobject_cast<Tzr_bk *>(w))
            bk->aCancelExecute();
        else
            static_cast<QDialog *>(w)->reject();
    });
    (*editor)({.owner = nullptr, .over = nullptr, .nmr = nmr});
    // Also fails when no window came up, since the name is then still empty.
    QCOMPARE(seen, window);
    if (!caption.isEmpty())
        QVERIFY2(title.contains(caption), qPrintable(title));
}

// `bases` is the number of choices the card offers in cOSN: three in the 2014 form and four in the
// 2015 form.
void TestRsv1Sections345::section4List_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<int>("nmp");
    QTest::addColumn<int>("bases");
    QTest::newRow("2014") << 2014 << 14401 << 3;
    QTest::newRow("2015: basis 4") << 2015 << 15402 << 4;
}

// Ins with the defaults, Bs, the totals of every row, Del of the current row; the
// header's flag of the section follows the rows.
void TestRsv1Sections345::section4List()
{
    QFETCH(int, form);
    QFETCH(int, nmp);
    QFETCH(int, bases);
    const qint64 nmr = newReport(nmp);
    // Written before the window opens, so the list starts with one row. Its 10.50 and 1 are the
    // first half of the totals checked below, and its year 2013 tells it from the row typed in the
    // card.
    db().execute(QStringLiteral("insert into A14RSV1D (NMD, NMR, GOD, MES, OSN, OPS, OMS) values (gen_id(NMR_ID, 1), :N, "
                                "'2013', '05', '2', 10.50, 1)"),
                 {{"N", nmr}});
    QString sums, hundred;
    withList(form, QStringLiteral("40"), nmr, [&](TA14RSV1_list_fm *w) {
        QCOMPARE(w->Frames.size(), 1);
        TRowsFrame *f = w->Frames.first();
        QCOMPARE(f->Rows->recordCount(), 1);
        // Queued before aInsExecute, which returns only after the card has closed. Each action of
        // this test is prepared in the same way.
        when<TA14RSV1_row_bk>([&](TA14RSV1_row_bk *bk) {
            QCOMPARE(bk->windowTitle(), QStringLiteral("  Доначисленные страховые взносы"));
            QCOMPARE(bk->Editor<TZRComboBoxEh>("cOSN")->count(), bases);
            // Nothing has been typed yet, so basis 1 and month 01 are what a new row is given by
            // itself.
            QCOMPARE(bk->DataSet->value(QStringLiteral("OSN")).toString(), QStringLiteral("1"));
            QCOMPARE(bk->DataSet->value(QStringLiteral("MES")).toString(), QStringLiteral("01"));
            bk->DataSet->setValue(QStringLiteral("GOD"), QStringLiteral("2014"));
            setNumber(bk, "eOPS", QStringLiteral("200,25"));
            bk->aSaveExecute();
        });
        f->aInsExecute();
        QCOMPARE(f->Rows->recordCount(), 2);
        // Bs: the card on the current row, changed and saved.
        QVERIFY(f->Rows->locate(QStringLiteral("GOD"), QStringLiteral("2014")));
        when<TA14RSV1_row_bk>([&](TA14RSV1_row_bk *bk) {
            setNumber(bk, "eOMS", QStringLiteral("7"));
            bk->aSaveExecute();
        });
        f->aOpeExecute();
        when<TSums_bk>([&](TSums_bk *s) {
            sums = s->Box("OPS")->text() + QLatin1Char(' ') + s->Box("OMS")->text();
            s->aCancelExecute();
        });
        f->aSumExecute();
        // Del of the current row.
        Tzr_dlgAnswers answers;
        // The answer is pushed before Del asks its question. The object replies while it is in
        // scope and keeps the texts of the questions in Seen.
        answers.Push(Tzr_dlg::mrYes);
        // The row written by SQL is deleted and the typed one stays, which lets the checks below
        // read the typed row alone.
        QVERIFY(f->Rows->locate(QStringLiteral("GOD"), QStringLiteral("2013")));
        f->aDelExecute();
        QCOMPARE(answers.Seen.size(), 1);
        QCOMPARE(answers.Seen[0].Text2, QStringLiteral("Удалить"));
    });
    // Sums over both rows before the delete: 10,50 + 200,25 = 210,75 for OPS and 1 + 7 = 8,00 for
    // OMS.
    QCOMPARE(sums, QStringLiteral("210,75 8,00"));
    QCOMPARE(count(QStringLiteral("select count(*) from A14RSV1D where NMR = :N"), {{"N", nmr}}), 1);
    // Basis 1, month 01 and year 2014 joined in that order give 1012014: the defaults were stored
    // together with the year that was set.
    QCOMPARE(db().selectValue(QStringLiteral("select OSN || MES || GOD from A14RSV1D where NMR = :N"), {{"N", nmr}}).toString(),
             QStringLiteral("1012014"));
    // 200.25 from the new card plus 7 from the second opening of it. A second save that lost the
    // first amount would show here.
    QCOMPARE(money(db().selectValue(QStringLiteral("select OPS + OMS from A14RSV1D where NMR = :N"), {{"N", nmr}})),
             QStringLiteral("207.25"));
    // The report's header reads its section 4 again.
    A14RSV1_dm->qA14RSV1->reopen();
    QCOMPARE(A14RSV1_dm->qA14RSV1->value(QStringLiteral("R40_P")).toString(), QStringLiteral("*"));
}

void TestRsv1Sections345::section4PartNeverAboveItsTotal_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<int>("nmp");
    QTest::newRow("2014") << 2014 << 14401;
    QTest::newRow("2015") << 2015 << 15402;
}

// Every «в т.ч.» amount of the section 4 card, found on the card as it is declared (an
// amount captioned «в т.ч. ...» is a part of the amount before it): 200,00 under an
// empty «всего» is refused naming both, nothing stored, the keyboard back in the
// part; under 150,00 refused too; under 300,00 saved.
void TestRsv1Sections345::section4PartNeverAboveItsTotal()
{
    QFETCH(int, form);
    QFETCH(int, nmp);
    const qint64 nmr = newReport(nmp);
    // Collects the fields of the parts actually tried. Without the comparison at the end, a card
    // whose captions no longer match would skip every check and still pass.
    QStringList pairs;
    withList(form, QStringLiteral("40"), nmr, [&](TA14RSV1_list_fm *w) {
        TRowsFrame *f = w->Frames.first();
        when<TA14RSV1_row_bk>([&](TA14RSV1_row_bk *bk) {
            const CardTable &t = bk->Spec().table;
            // Starts at 1 because each part is compared with the entry just before it.
            for (qsizetype i = 1; i < t.size(); ++i) {
                // The column title is preferred, then the caption, then an empty string, since
                // either pointer may be null in a table entry.
                const QString caption = QString::fromUtf8(t[i].column ? t[i].column : t[i].caption ? t[i].caption : "");
                if (!caption.startsWith(QStringLiteral("в т.ч.")) || t[i - 1].kind != CardKind::Number)
                    continue;
                const char *part = t[i].name, *total = t[i - 1].name;
                const QString totalCaption =
                    QString::fromUtf8(t[i - 1].column ? t[i - 1].column : t[i - 1].caption ? t[i - 1].caption : "");
                pairs << QString::fromUtf8(t[i].field);
                // The year is filled in so that the amounts are the only thing left to object to,
                // as exactly one message is expected.
                bk->DataSet->setValue(QStringLiteral("GOD"), QStringLiteral("2014"));
                // The empty case is typed as 0, and the message must then show the total as 0,00.
                // The second case has a total that is filled but still smaller than the part.
                for (const QString &under : {QString(), QStringLiteral("150,00")}) {
                    // Made anew for each pass, so the count of messages starts at none.
                    Tzr_dlgAnswers answers;
                    setNumber(bk, total, under.isEmpty() ? QStringLiteral("0") : under);
                    setNumber(bk, part, QStringLiteral("200,00"));
                    // Ctrl+Enter saves from the keyboard, the way in which the place of the focus
                    // after a refusal matters.
                    testkit::key(bk, Qt::Key_Return, Qt::ControlModifier);
                    QCOMPARE(answers.Seen.size(), 1);
                    const QString said = answers.Seen.first().Text2;
                    QVERIFY2(said.contains(QStringLiteral("«%1» 200,00 больше, чем «%2» %3")
                                               .arg(caption, totalCaption, under.isEmpty() ? QStringLiteral("0,00") : under)),
                             qPrintable(said));
                    QVERIFY(bk->isVisible());
                    QCOMPARE(bk->focusWidget(), static_cast<QWidget *>(bk->Editor<TZRNumberEditEh>(part)));
                    QCOMPARE(count(QStringLiteral("select count(*) from A14RSV1D where NMR = :N"), {{"N", nmr}}), 0);
                }
                // Leaves this pair in order, with 0 under 300,00, so that the refusal of the next
                // pair is about that pair alone.
                setNumber(bk, total, QStringLiteral("300,00"));
                setNumber(bk, part, QStringLiteral("0"));
            }
            // Within their totals: saved.
            for (qsizetype i = 1; i < t.size(); ++i) {
                const QString caption = QString::fromUtf8(t[i].column ? t[i].column : t[i].caption ? t[i].caption : "");
                // All parts are now 200,00 under totals of 300,00, so a single save proves both
                // pairs at once.
                if (caption.startsWith(QStringLiteral("в т.ч.")))
                    setNumber(bk, t[i].name, QStringLiteral("200,00"));
            }
            Tzr_dlgAnswers answers;
            testkit::key(bk, Qt::Key_Return, Qt::ControlModifier);
            QCOMPARE(answers.Seen.size(), 0);
        });
        f->aInsExecute();
    });
    // The order is that of the card's table: PMX is met first, then SMX.
    QCOMPARE(pairs, (QStringList{"PMX", "SMX"}));
    QCOMPARE(count(QStringLiteral("select count(*) from A14RSV1D where NMR = :N and PMX = 200 and SMX = 200"), {{"N", nmr}}),
             1);
}

// An empty 2014 section 4 list in its window as it first opens: the "год" column has
// room for a year before any row is typed, as it has once one is.
void TestRsv1Sections345::emptySection4KeepsTheYearWhole()
{
    const qint64 nmr = newReport(14401);
    // If the column is not found, its width stays 0 and the comparison at the end fails.
    int width = 0, year = 0;
    withList(2014, QStringLiteral("40"), nmr, [&](TA14RSV1_list_fm *w) {
        DBGrid *g = w->Frames.first()->g;
        // The layout must be finished before any width is read, because columns may still be
        // resized while the window opens.
        testkit::settle();
        QCOMPARE(g->model()->rowCount(), 0);
        const QList<DBGrid::Column> vis = g->visibleColumns();
        for (int i = 0; i < vis.size(); ++i)
            if (vis[i].field == QLatin1String("GOD"))
                width = g->columnWidth(i);
        // The year as a cell draws it, with the cell's text margins on both sides.
        const int margin = g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1;
        year = g->fontMetrics().horizontalAdvance(QStringLiteral("2014")) + 2 * margin;
    });
    QVERIFY2(width >= year, qPrintable(QStringLiteral("\"год\" %1 pixels, a year needs %2").arg(width).arg(year)));
}

// 3.4: rows through the activity card, the share total checked against 100 % in a
// totals window that reads "Доход" and "Доля" with "%" after it, the registry entry
// on the report row kept when the list closes.
void TestRsv1Sections345::activityList()
{
    const qint64 nmr = newReport(14401);
    // One entry for each round of the loop, true while the note about 100 % shows. The shares add
    // up to 33,33333, then 66,66666, then 33,33333 + 33,33333 + 33,33334 = 100,00000, which must
    // match exactly for the note to go.
    QList<bool> hundredShown;
    withList(2014, QStringLiteral("34"), nmr, [&](TA14RSV1_list_fm *w) {
        TRowsFrame *f = w->Frames.first();
        for (const char *share : {"33,33333", "33,33333", "33,33334"}) {
            // The number of rows so far gives the codes 62.01, 62.02 and 62.03, so no round
            // repeats an activity by accident.
            const QString code = QStringLiteral("62.0%1").arg(f->Rows->recordCount() + 1);
            when<TA14RSV1_row_bk>([&, share, code](TA14RSV1_row_bk *bk) {
                const QStringList faults = testkit::captionFaults(
                    bk, {QStringLiteral("eOKVED=ОКВЭД"), QStringLiteral("eDXD=Доход"), QStringLiteral("ePRC=доля"),
                         QStringLiteral("ePRC>%")});
                QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
                bk->DataSet->setValue(QStringLiteral("OKVED"), code);
                setNumber(bk, "eDXD", QStringLiteral("1000"));
                setNumber(bk, "ePRC", QString::fromLatin1(share));
                bk->aSaveExecute();
            });
            f->aInsExecute();
            when<TSums_bk>([&](TSums_bk *s) {
                // isHidden asks whether the label itself was hidden, whatever the state of the
                // windows around it.
                hundredShown << !s->lHundred->isHidden();
                const QStringList faults = testkit::readingFaults(
                    s, s->pBlank, {QStringLiteral("eDXD=Доход"), QStringLiteral("ePRC=Доля"), QStringLiteral("ePRC>%")});
                QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
                s->aCancelExecute();
            });
            f->aSumExecute();
        }
        // The same activity again: "Повтор", the card stays open.
        Tzr_dlgAnswers answers;
        when<TA14RSV1_row_bk>([&](TA14RSV1_row_bk *bk) {
            bk->DataSet->setValue(QStringLiteral("OKVED"), QStringLiteral("62.01"));
            // This save is refused, so the card must still be open and has to be closed by the
            // cancel that follows, or the Ins action would not return.
            bk->aSaveExecute();
            QVERIFY(bk->isVisible());
            bk->aCancelExecute();
        });
        f->aInsExecute();
        QCOMPARE(answers.Seen.size(), 1);
        // The three texts are joined, so the check also proves that the other two are empty.
        QCOMPARE(answers.Seen[0].Text1 + answers.Seen[0].Text2 + answers.Seen[0].Text3, QStringLiteral("Повтор"));
        // This box belongs to the report row shown in the window's header, not to a row of the
        // list. The figure is read from A14RSV1 only after the window has closed.
        enter(w, w->eP351B, QStringLiteral("777"));
    });
    // The note stood for the first two incomplete totals and was gone at the full hundred.
    QCOMPARE(hundredShown, (QList<bool>{true, true, false}));
    QCOMPARE(count(QStringLiteral("select count(*) from A14RSV1C where NMR = :N"), {{"N", nmr}}), 3);
    QCOMPARE(count(QStringLiteral("select P351B from A14RSV1 where NMR = :N"), {{"N", nmr}}), 777);
}

// A student is an employee chosen once per report: a second choice of the same one
// says "Повтор" and asks again; an employee another workstation added meanwhile is
// refused by the database's constraint on save; nothing chosen leaves no row.
void TestRsv1Sections345::students()
{
    const qint64 nmr = newReport(15402);
    const int ann = employee(QStringLiteral("Аннина"));
    const int bor = employee(QStringLiteral("Борина"));
    int shown = 0;
    withList(2015, QStringLiteral("50"), nmr, [&](TA14RSV1_list_fm *w) {
        // Section 5 has two lists, the students first and the registry entries last; the tests
        // pick them by first() and last().
        QCOMPARE(w->Frames.size(), 2);
        TRowsFrame *f = w->Frames.first();
        // The list's key hints; typing in it finds a name.
        testkit::activate(w);
        f->g->setFocus();
        QCOMPARE(testkit::keyHintStates(f), (QStringList{"  Ins", " Bs", " Del", " Tb", "   ~", "s-сумма", "ФИО   "}));
        // The card asks for the employee by itself once it is up: no step opens the picker.
        pickEmployee(ann);
        when<TA14RSV1_row_bk>([&](TA14RSV1_row_bk *bk) {
            QCOMPARE(bk->Editor<TZREditEh>("eFM")->text().trimmed(), QStringLiteral("Аннина"));
            setNumber(bk, "eSUM1", QStringLiteral("1500,5"));
            bk->aSaveExecute();
        });
        f->aInsExecute();
        {
            Tzr_dlgAnswers answers;
            // Two steps for the same book: the first chooses Аннина again and is refused, the
            // second closes the book when it comes up once more. No step for the card is queued,
            // as none may open.
            pickEmployee(ann);
            pickNothing();
            f->aInsExecute();
            shown = int(answers.Seen.size());
            // value(0) gives an empty entry when nothing was said, so the comparison fails with a
            // readable text where an index would run past the end.
            QCOMPARE(answers.Seen.value(0).Text2 + answers.Seen.value(0).Text1, QStringLiteral("Повтор"));
        }
        {
            // Chosen while free, taken before the save.
            Tzr_dlgAnswers answers;
            pickEmployee(bor);
            when<TA14RSV1_row_bk>([&](TA14RSV1_row_bk *bk) {
                // Stands for the other workstation: the row is written after the card has accepted
                // the choice and before it saves, so only the database's constraint can still
                // object.
                db().execute(QStringLiteral("insert into A14RSV1E (NME, NMR, INS, FM) values (gen_id(NMR_ID, 1), :N, :I, 'x')"),
                             {{"N", nmr}, {"I", bor}});
                bk->aSaveExecute();
                // The refused card stays open, and the cancel below is what lets aInsExecute
                // return.
                QVERIFY(bk->isVisible());
                bk->aCancelExecute();
            });
            f->aInsExecute();
            QCOMPARE(answers.Seen.size(), 1);
            QCOMPARE(answers.Seen[0].Text2 + answers.Seen[0].Text1, QStringLiteral("Повтор"));
        }
        when<TSums_bk>([&](TSums_bk *s) {
            // Only the row of Аннина carries an amount, as the one inserted for Борина has no
            // SUM1. The typed 1500,5 is shown with two decimals.
            QCOMPARE(s->Box("SUM1")->text(), QStringLiteral("1500,50"));
            s->aCancelExecute();
        });
        f->aSumExecute();
    });
    QCOMPARE(shown, 1);
    // Exactly one row each: the second choice of Аннина added nothing, and the row of Борина is
    // the one written by SQL.
    QCOMPARE(count(QStringLiteral("select count(*) from A14RSV1E where NMR = :N and INS = :I"), {{"N", nmr}, {"I", ann}}), 1);
    QCOMPARE(count(QStringLiteral("select count(*) from A14RSV1E where NMR = :N and INS = :I"), {{"N", nmr}, {"I", bor}}), 1);
    // The constraint itself, named whole.
    try {
        // Goes past the windows to show that the database itself refuses a second row for the same
        // report and employee.
        db().execute(QStringLiteral("insert into A14RSV1E (NME, NMR, INS) values (gen_id(NMR_ID, 1), :N, :I)"),
                     {{"N", nmr}, {"I", ann}});
        QFAIL("a second row of the employee was written");
    } catch (const DbError &e) {
        QVERIFY(e.violates(QStringLiteral("UNQ$A14RSV1E")));
        // This name is the beginning of the violated one, so a plain search in the error text
        // would wrongly report it as well.
        QVERIFY(!e.violates(QStringLiteral("UNQ$A14RSV1")));
    }
}

// Saves a registry entry twice on the same card: without a date it is refused and the card stays,
// and with the date added it goes through. The 12 typed before the refusal must survive it, as the
// stored DOK shows.
void TestRsv1Sections345::registryEntryNeedsDate()
{
    const qint64 nmr = newReport(14401);
    withList(2014, QStringLiteral("50"), nmr, [&](TA14RSV1_list_fm *w) {
        TRowsFrame *f = w->Frames.last();
        // Ins goes to the list whose grid has the focus.
        testkit::activate(w);
        f->g->setFocus();
        QVERIFY(f->aIns->isEnabled());
        // Only the list with the focus may take Ins; with both enabled the key could add a row to
        // the students instead.
        QVERIFY(!w->Frames.first()->aIns->isEnabled());
        Tzr_dlgAnswers answers;
        when<TA14RSV1_row_bk>([&](TA14RSV1_row_bk *bk) {
            setNumber(bk, "eDOK", QStringLiteral("12"));
            bk->aSaveExecute();
            QVERIFY(bk->isVisible());
            bk->DataSet->setValue(QStringLiteral("DAT"), QDate(2014, 2, 3));
            bk->aSaveExecute();
        });
        // The key itself is pressed, not the action, because the test is also about which of the
        // two lists receives it.
        QTest::keyClick(f->g, Qt::Key_Insert);
        QCOMPARE(answers.Seen.size(), 1);
        QCOMPARE(answers.Seen[0].Text2 + answers.Seen[0].Text1, QStringLiteral("Укажите дату"));
    });
    QCOMPARE(count(QStringLiteral("select DOK from A14RSV1F where NMR = :N"), {{"N", nmr}}), 12);
}

// Ctrl+Enter on a registry entry without its date: "Укажите дату" stands over the
// entry's card, which it is about, not over the list window below the card.
void TestRsv1Sections345::refusalStandsOverTheCard()
{
    const qint64 nmr = newReport(14401);
    // Starts as a fault, so the test cannot pass when the card never opens and the step never
    // runs.
    QStringList faults{QStringLiteral("no card")};
    withList(2014, QStringLiteral("50"), nmr, [&](TA14RSV1_list_fm *w) {
        TRowsFrame *f = w->Frames.last();
        testkit::activate(w);
        f->g->setFocus();
        when<TA14RSV1_row_bk>([&](TA14RSV1_row_bk *bk) {
            faults = testkit::refusalPlaceFaults(bk, w, QStringLiteral("Укажите дату"));
            // Leaves the card without saving, so the table must still be empty at the end.
            testkit::key(bk, Qt::Key_Escape);
        });
        testkit::key(w, Qt::Key_Insert);
    });
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    QCOMPARE(count(QStringLiteral("select count(*) from A14RSV1F where NMR = :N"), {{"N", nmr}}), 0);
}

// `refusal` tells the forms apart: Ins and Del do nothing silently in the 2014 lists, while each
// of them gives a message in the 2015 lists.
void TestRsv1Sections345::formedReport_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<int>("nmp");
    QTest::addColumn<QString>("raz");
    QTest::addColumn<bool>("refusal");   // "= Запрет =" / "Период закрыт"
    QTest::newRow("2014 40: locked") << 2014 << 14401 << "40" << false;
    QTest::newRow("2014 50") << 2014 << 14401 << "50" << false;
    QTest::newRow("2014 34") << 2014 << 14401 << "34" << false;
    QTest::newRow("2015 40: refused") << 2015 << 15402 << "40" << true;
    QTest::newRow("2015 50: refused") << 2015 << 15402 << "50" << true;
}

// A formed report: Ins and Del change nothing, the 2015 lists say why; the card of a
// row opens read only with only "Закрыть"; the totals still work.
void TestRsv1Sections345::formedReport()
{
    QFETCH(int, form);
    QFETCH(int, nmp);
    QFETCH(QString, raz);
    QFETCH(bool, refusal);
    const qint64 nmr = newReport(nmp, true);
    // One row goes into each of the three tables whatever the section, so the same preparation
    // serves every data row; `table` below picks the one to count.
    for (const char *sql : {"insert into A14RSV1D (NMD, NMR, GOD, MES, OSN, OPS) values (gen_id(NMR_ID, 1), :N, '2013', '05', '1', 5)",
                            "insert into A14RSV1E (NME, NMR, FM, SUM1) values (gen_id(NMR_ID, 1), :N, 'Студент', 5)",
                            "insert into A14RSV1C (NMC, NMR, OKVED, DXD, PRC) values (gen_id(NMR_ID, 1), :N, '62.01', 5, 100)"})
        db().execute(QString::fromUtf8(sql), {{"N", nmr}});
    const QString table = raz == QLatin1String("40") ? QStringLiteral("A14RSV1D")
                          : raz == QLatin1String("50") ? QStringLiteral("A14RSV1E") : QStringLiteral("A14RSV1C");
    withList(form, raz, nmr, [&](TA14RSV1_list_fm *w) {
        TRowsFrame *f = w->Frames.first();
        QVERIFY(!f->aIns->isEnabled());
        QVERIFY(!f->aDel->isEnabled());
        // The box exists only in the header of the 3.4 list; the pointer is null for sections 4
        // and 5.
        if (w->eP351B)
            QVERIFY(w->eP351B->isReadOnlyEdit());
        Tzr_dlgAnswers answers;
        // A yes is held ready on purpose: should Del get as far as asking, the row would be
        // deleted and the count below would show it.
        answers.Push(Tzr_dlg::mrYes);
        // Both actions are called directly although they are disabled, to show that their code
        // refuses by itself and does not rely on the button being grey.
        f->aInsExecute();
        f->aDelExecute();
        // One message for Ins and one for Del where the form explains itself, otherwise none.
        QCOMPARE(answers.Seen.size(), refusal ? 2 : 0);
        for (const Tzr_dlgSeen &s : answers.Seen)
            QCOMPARE(s.Text2 + QLatin1Char('/') + s.Text3, QStringLiteral("= Запрет =/Период закрыт"));
        when<TA14RSV1_row_bk>([](TA14RSV1_row_bk *bk) {
            QVERIFY(!bk->bSave->isVisible());
            QVERIFY(bk->bCancel->isVisible());
            QCOMPARE(bk->aCancel->text(), QStringLiteral("Закрыть"));
            for (TZRNumberEditEh *e : bk->findChildren<TZRNumberEditEh *>())
                QVERIFY2(e->isReadOnlyEdit(), qPrintable(e->objectName()));
            bk->aCancelExecute();
        });
        f->aOpeExecute();
        when<TSums_bk>([&](TSums_bk *s) {
            // The first box of the totals is the income in section 3.4, kept in whole roubles and
            // shown as 5; in sections 4 and 5 it is an amount with kopecks, shown as 5,00.
            QCOMPARE(s->findChildren<TZRNumberEditEh *>().first()->text(),
                     raz == QLatin1String("34") ? QStringLiteral("5") : QStringLiteral("5,00"));
            s->aCancelExecute();
        });
        f->aSumExecute();
    });
    QCOMPARE(count(QStringLiteral("select count(*) from %1 where NMR = :N").arg(table), {{"N", nmr}}), 1);
    // A section 3 card of the formed report: read only, only "Закрыть".
    when<TA14RSV1_3_bk>([](TA14RSV1_3_bk *bk) {
        QVERIFY(!bk->bSave->isVisible());
        QCOMPARE(bk->aCancel->text(), QStringLiteral("Закрыть"));
        QVERIFY(bk->Editor<TZRNumberEditEh>("eP361")->isReadOnlyEdit());
        bk->aCancelExecute();
    });
    (*rsv1::FindSectionEditor(form, QStringLiteral("35")))({.nmr = nmr});
}

// Three marked rows of which the database keeps one: the other two are deleted and
// "Запрет" is said once.
void TestRsv1Sections345::multiDeleteKeepsRefused()
{
    const qint64 nmr = newReport(15402);
    // Each number serves as both month and amount, which makes the rows distinct; 13 is the amount
    // whose deletion the trigger from initTestCase refuses. Plain SQL does not mind that there is
    // no month 13 or 17.
    for (const char *ops : {"11", "13", "17"})
        db().execute(QStringLiteral("insert into A14RSV1D (NMD, NMR, GOD, MES, OSN, OPS) values (gen_id(NMR_ID, 1), :N, "
                                    "'2013', :M, '1', :O)"),
                     {{"N", nmr}, {"M", QString::fromLatin1(ops)}, {"O", QString::fromLatin1(ops)}});
    withList(2015, QStringLiteral("40"), nmr, [&](TA14RSV1_list_fm *w) {
        TRowsFrame *f = w->Frames.first();
        QCOMPARE(f->Rows->recordCount(), 3);
        f->aAllExecute();
        Tzr_dlgAnswers answers;
        answers.Push(Tzr_dlg::mrYes);
        f->aDelExecute();
        // The question, answered with the yes that was pushed, and then one closing message for
        // all the rows together.
        QCOMPARE(answers.Seen.size(), 2);
        QCOMPARE(answers.Seen[0].Text2, QStringLiteral("Удалить \"выделенные\""));
        QCOMPARE(answers.Seen[1].Text2 + answers.Seen[1].Text1, QStringLiteral("Запрет\nИз 3 выделенных удалено 2, не удалено 1. Строки, которые база данных не дает удалить "
                       "(на них ссылаются другие записи или их хранит правило базы данных), остались выделенными."));
        // The list has dropped the two deleted rows and still shows the refused one.
        QCOMPARE(f->Rows->recordCount(), 1);
    });
    QCOMPARE(count(QStringLiteral("select count(*) from A14RSV1D where NMR = :N"), {{"N", nmr}}), 1);
    QCOMPARE(count(QStringLiteral("select OPS from A14RSV1D where NMR = :N"), {{"N", nmr}}), 13);
    // Takes the row out of the trigger's reach, so that clearing up after this test is not refused
    // because of it.
    db().execute(QStringLiteral("update A14RSV1D set OPS = 0 where NMR = :N"), {{"N", nmr}});
}

// Each row names one editor with its bound in the text form of MaxValue, with a decimal point.
// Rows with editable false are figures that the card shows but does not let the user type, such as
// the shares and the total of section 5.
void TestRsv1Sections345::bounds_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("card");     // a section code, or the list's card: "34", "40", "50E", "50F"
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("max");      // the upper bound
    QTest::addColumn<bool>("editable");
    QTest::newRow("3.1 head count") << 2014 << "31" << "eP321G" << "999999" << true;
    QTest::newRow("3.1 share") << 2014 << "31" << "eP323M2" << "99.99999" << false;
    QTest::newRow("3.2 fund") << 2014 << "32" << "eP334G" << "999999999" << true;
    QTest::newRow("3.2 pay of the disabled") << 2014 << "32" << "eP335M3" << "999999999.99" << true;
    QTest::newRow("3.3 incomes") << 2014 << "33" << "eP341B" << "999999999" << true;
    QTest::newRow("3.3 registry number") << 2014 << "33" << "eP345B" << "99999999" << true;
    QTest::newRow("2015 3.1 registry number") << 2015 << "33" << "eP345B" << "99999999" << true;
    QTest::newRow("2015 3.1 head count") << 2015 << "33" << "eP344A" << "999999" << true;
    QTest::newRow("2015 3.3 share") << 2015 << "36" << "eP375B" << "99.99999" << false;
    QTest::newRow("3.5 incomes") << 2014 << "35" << "eP362" << "999999999" << true;
    QTest::newRow("3.4 income") << 2014 << "34" << "eDXD" << "999999999" << true;
    QTest::newRow("3.4 share up to 100") << 2014 << "34" << "ePRC" << "100" << true;
    QTest::newRow("4 amount") << 2014 << "40" << "eOPS" << "99999999.99" << true;
    QTest::newRow("2015 4 amount") << 2015 << "40" << "eD21" << "99999999.99" << true;
    QTest::newRow("5 before the quarter") << 2014 << "50E" << "eSUMN" << "99999999.99" << true;
    QTest::newRow("5 month") << 2015 << "50E" << "eSUM3" << "9999999.99" << true;
    QTest::newRow("5 total") << 2015 << "50E" << "eSUMG" << "99999999.99" << false;
    QTest::newRow("5 certificate") << 2014 << "50E" << "eDOK2" << "99999999" << true;
    QTest::newRow("5 registry entry") << 2015 << "50F" << "eDOK" << "99999999" << true;
}

void TestRsv1Sections345::bounds()
{
    QFETCH(int, form);
    QFETCH(QString, card);
    QFETCH(QString, editor);
    QFETCH(QString, max);
    QFETCH(bool, editable);
    newReport(form == 2014 ? 14401 : 15402);
    Tzr_bk *bk = nullptr;
    // The first two characters give the section, so "50E" and "50F" both lead to section 5; the
    // last letter only chooses between its two lists.
    const QString list = card.left(2);
    if (list == QLatin1String("34") || list == QLatin1String("40") || list == QLatin1String("50")) {
        const QList<RowsFrameSpec> specs = TA14RSV1_list_fm::Lists(rsv1::YearOfForm(form), list);
        DataSet *rows = list == QLatin1String("34")   ? A14RSV1_dm->qA14RSV1C
                        : list == QLatin1String("40") ? A14RSV1_dm->qA14RSV1D
                        : card == QLatin1String("50E") ? A14RSV1_dm->qA14RSV1E : A14RSV1_dm->qA14RSV1F;
        // The card needs a row to stand on, so a new one is started in the dataset by hand,
        // without going through the list window.
        rows->insert();
        if (card == QLatin1String("50E"))   // chosen already: no picker
            rows->setValue(QStringLiteral("INS"), 1);
        // Index 1 is the second list of section 5, the registry entries; all the other cards come
        // from the first specification.
        bk = specs.value(card.endsWith(QLatin1Char('F')) ? 1 : 0).card();
    } else {
        bk = new TA14RSV1_3_bk(form, card);
    }
    QString seenMax;
    bool seenEditable = false;
    testkit::whenModal([](QWidget *w) { return qobject_cast<Tzr_bk *>(w); }, [&](QWidget *w) {
        auto *e = static_cast<Tzr_bk *>(w)->Editor<TZRNumberEditEh>(editor.toLatin1().constData());
        // An editor without an upper bound is reported as "none", which matches no expected value.
        seenMax = e->MaxValue ? e->MaxValue->toString() : QStringLiteral("none");
        seenEditable = !e->isReadOnlyEdit();
        static_cast<Tzr_bk *>(w)->aCancelExecute();
    });
    ShowBookForm(bk, 0, nullptr, nullptr);
    // The new row was never saved and the datasets are shared by all data rows, so any edit still
    // open is dropped before the next report is loaded.
    for (DataSet *q : {A14RSV1_dm->qA14RSV1C, A14RSV1_dm->qA14RSV1D, A14RSV1_dm->qA14RSV1E, A14RSV1_dm->qA14RSV1F})
        if (q->isEditing())
            q->cancel();
    QCOMPARE(seenMax, max);
    QCOMPARE(seenEditable, editable);
}

void TestRsv1Sections345::beyondTheFieldRefused_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("said");
    // 150 fits the field by its digits but exceeds the bound of 100, so the message speaks of the
    // permitted maximum.
    QTest::newRow("3.4 share above 100") << 2014 << "34" << "ePRC" << "150"
                                         << "Число 150 больше допустимого в поле «доля»: не более 100";
    // 12345678 has eight digits before the comma and the field takes seven, so the message speaks
    // of the room in the field and names the largest figure.
    QTest::newRow("5 month amount too long") << 2015 << "50" << "eSUM3" << "12345678,5"
                                             << "Число 12345678,5 не помещается в поле «Суммы выплат, 3 месяц»: не более 7 цифр до "
                                                "запятой, наибольшее 9999999,99";
    // Decimals the field does not keep are refused whole, never dropped at the key.
    QTest::newRow("3.4 income in whole roubles with kopecks")
        << 2014 << "34" << "eDXD" << "1500,75" << "Число 1500,75 не помещается в поле «Доход»: целое число, без цифр после запятой";
    QTest::newRow("4 amount with a third decimal")
        << 2014 << "40" << "eOPS" << "100,555" << "Число 100,555 не помещается в поле «СВ на ОПС с 2014 г, всего»: не более 2 цифр после запятой";
}

// A figure beyond its field typed into a new row's card and saved by Ctrl+Enter: the
// message names it and the limit, the card stays open with the keyboard in the figure
// as typed, and no row is written; neither the bound nor the digits that fit.
void TestRsv1Sections345::beyondTheFieldRefused()
{
    QFETCH(int, form);
    QFETCH(QString, list);
    QFETCH(QString, editor);
    QFETCH(QString, typed);
    QFETCH(QString, said);
    const qint64 nmr = newReport(form == 2014 ? 14401 : 15402);
    const QString table = list == QLatin1String("34")   ? QStringLiteral("A14RSV1C")
                          : list == QLatin1String("40") ? QStringLiteral("A14RSV1D")
                                                        : QStringLiteral("A14RSV1E");
    const QString rowsOf = QStringLiteral("select count(*) from %1 where NMR = :N").arg(table);
    // Counted before the window opens and compared afterwards, so the check does not depend on
    // which rows a new report starts with.
    const int rowsBefore = count(rowsOf, {{"N", nmr}});
    const int ins = employee(QStringLiteral("Аннина"));
    Tzr_dlgAnswers answers;
    // Both start false, so the test fails if the card never comes up.
    bool open = false, focused = false;
    QString kept;
    QVariant stored;
    withList(form, list, nmr, [&](TA14RSV1_list_fm *w) {
        // Only the student card asks for an employee by itself; for the other sections this step
        // would stay unused and cleanup would report it.
        if (list == QLatin1String("50"))
            pickEmployee(ins);
        when<TA14RSV1_row_bk>([&](TA14RSV1_row_bk *bk) {
            // The activity code is given so that the figure is the only thing the save can object
            // to.
            if (list == QLatin1String("34"))
                bk->DataSet->setValue(QStringLiteral("OKVED"), QStringLiteral("62.01"));
            auto *e = bk->Editor<TZRNumberEditEh>(editor.toLatin1().constData());
            testkit::activate(bk);
            e->setFocus();
            e->selectAll();
            // There is no Tab after the typing, unlike in enter: the save must examine the figure
            // while it is still being edited.
            testkit::typeText(e, typed);
            testkit::key(bk, Qt::Key_Return, Qt::ControlModifier);
            open = bk->isVisible();
            focused = QApplication::focusWidget() == e;
            kept = e->text();
            // Read before the cancel, because what the dataset holds for the row matters only
            // while the card is open.
            stored = e->DataLink()->value();
            bk->aCancelExecute();
        });
        w->Frames.first()->aInsExecute();
    });
    QCOMPARE(answers.Seen.size(), 1);
    QCOMPARE(answers.Seen[0].Text2, said);
    QVERIFY(open);
    QVERIFY(focused);
    // The text must stay exactly as typed, neither cut to the digits that fit nor replaced by the
    // bound.
    QCOMPARE(kept, typed);
    const auto v = Decimal::fromVariant(stored);
    // Both an empty field and a zero are accepted, since a new row may start with either; a figure
    // such as 100 or 9999999,99 would mean that the input was adjusted and stored.
    QVERIFY2(!v || v->isZero(), qPrintable(stored.toString()));
    QCOMPARE(count(rowsOf, {{"N", nmr}}), rowsBefore);
}

// The entries follow the format of headingFaults. Targets from the first and the last line of a
// column are often named together, which shows that the heading stands over the whole column.
void TestRsv1Sections345::sectionCardHeadings_data()
{
    QTest::addColumn<QString>("raz");
    QTest::addColumn<QStringList>("headings");   // headingFaults
    QTest::addColumn<bool>("firstWindow");       // within the program's first window (no long title)
    // Begins with the equals sign so that it can be joined directly to a list of targets. The
    // space before the bar is part of the drawn line.
    const QString lastMonths = QStringLiteral("=В том числе за последние три месяца |отчетного периода");
    QTest::newRow("3.1") << "31"
                         << QStringList{"eP321G,eP323G=Всего|с начала|расчетного|периода",
                                        "eP321M1,eP321M2,eP321M3,eP323M1" + lastMonths, "eP321M1,eP323M1=1 месяц",
                                        "eP321M2=2 месяц", "eP321M3,eP323M3=3 месяц"} << true;
    // The first entry aims at a label, the line code 331, because the long sentence stands over
    // the codes and not over an editor.
    QTest::newRow("3.2") << "32"
                         << QStringList{"'331'=Для организаций, уставный капитал которых полностью состоит|из вкладов "
                                        "общественных организаций инвалидов",
                                        "eP331G,eP336G=Всего|с начала|расчетного|периода",
                                        "eP331M1,eP331M3,eP336M2" + lastMonths, "eP331M1,eP336M1=1 месяц",
                                        "eP331M2=2 месяц", "eP336M3=3 месяц"} << true;
    QTest::newRow("3.3") << "33"
                         << QStringList{"eP341A,eP344A=По итогам 9-ти месяцев года, |предшествующего текущему "
                                        "|расчетному периоду",
                                        "eP341B,eP344B=По итогам текущего отчетного |(расчетного) периода",
                                        "eP345A=Дата записи в реестре|аккредитованных организаций",
                                        "eP345B=№ записи в реестре|аккредитованных организаций"} << false;
    QTest::newRow("3.5") << "35"
                         << QStringList{"eP361,eP363=С начала отчетного (расчетного) периода",
                                        "'361','362','363'=Код|стр|оки"} << true;
    QTest::newRow("3.6") << "36"
                         << QStringList{"eP371A,eP375A=По итогам года,|предшествующего текущему|расчетному периоду",
                                        "eP371B,eP375B=По итогам текущего|расчетного периода"} << false;
}

// The section 3 cards of the 2014 form read as the form: each column's heading over
// its cells, the heading of the last three months over the three month columns and
// the code column's heading over the line codes, every line of them drawn whole and
// apart from the others; a card without a long title within the program's first
// window.
void TestRsv1Sections345::sectionCardHeadings()
{
    QFETCH(QString, raz);
    QFETCH(QStringList, headings);
    QFETCH(bool, firstWindow);
    newReport(14401);
    QStringList faults;
    testkit::whenModal([](QWidget *w) { return qobject_cast<TA14RSV1_3_bk *>(w); }, [&](QWidget *w) {
        auto *bk = static_cast<TA14RSV1_3_bk *>(w);
        faults = headingFaults(bk, headings);
        // Cards with a long title are exempt; the others must fit a width of 808 pixels.
        if (firstWindow)
            faults += testkit::widthFaults(bk, QRect(0, 0, 808, 600));
        bk->aCancelExecute();
    });
    ShowBookForm(new TA14RSV1_3_bk(2014, raz), 0, nullptr, nullptr);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// The 3.4 list's header captions its media registry entry in words, drawn whole
// before each box: never the names of the fields behind them.
void TestRsv1Sections345::mediaRegistryHeader()
{
    const qint64 nmr = newReport(14401);
    QStringList faults;
    withList(2014, QStringLiteral("34"), nmr, [&](TA14RSV1_list_fm *w) {
        faults = testkit::captionFaults(w, {QStringLiteral("eP351B=Запись в реестре СМИ  №"), QStringLiteral("dP351A=от")});
        for (QWidget *e : {static_cast<QWidget *>(w->eP351B), static_cast<QWidget *>(w->dP351A)}) {
            // The caption is reached through ZRCaptioned, which is not part of QWidget, hence the
            // dynamic_cast across the bases of the editor.
            TZRCaption *c = dynamic_cast<ZRCaptioned *>(e)->Caption();
            const QRect at = onCard(c, w), box = onCard(e, w);
            // Three ways to be cut: the text is wider than its label, the label reaches into the
            // box, or it leaves the window. Ending at pixel 99 before a box that starts at 100 is
            // still allowed.
            if (c->fontMetrics().horizontalAdvance(c->Caption()) > at.width() || at.right() >= box.left()
                || !w->rect().contains(at))
                faults << QStringLiteral("\"%1\" not drawn whole before %2").arg(c->Caption(), e->objectName());
        }
        faults += testkit::titleFaults(w->Frames.first()->g);
    });
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// The 3.4 row card's activity code is typed through its mask as well as chosen from
// the OKVED book by Ins, while the report is not formed.
void TestRsv1Sections345::activityCodeTypedOrPicked()
{
    const qint64 nmr = newReport(14401);
    // init leaves this book alone, so it is emptied here to make the one entry below its whole
    // content.
    db().execute(QStringLiteral("delete from S_OKVED"));
    db().execute(QStringLiteral("insert into S_OKVED (NMR, OKVED, NAM) values (gen_id(NMR_ID, 1), '47.11', 'Торговля')"));
    QString typed, picked, pickedName;
    withList(2014, QStringLiteral("34"), nmr, [&](TA14RSV1_list_fm *w) {
        TRowsFrame *f = w->Frames.first();
        when<TA14RSV1_row_bk>([&](TA14RSV1_row_bk *bk) {
            auto *e = bk->Editor<TZREditEh>("eOKVED");
            testkit::activate(bk);
            e->setFocus();
            // Moves the caret to the start of the mask, so the first digit typed takes the first
            // place.
            testkit::key(bk, Qt::Key_Home);
            // Only digits are typed. The mask supplies the dots, and 620102 becomes 62.01.02.
            testkit::type(bk, QStringLiteral("620102"));
            testkit::key(bk, Qt::Key_Tab);
            typed = bk->DataSet->value(QStringLiteral("OKVED")).toString();
            setNumber(bk, "eDXD", QStringLiteral("1000"));
            testkit::key(bk, Qt::Key_Return, Qt::ControlModifier);
        });
        testkit::activate(w);
        f->g->setFocus();
        testkit::key(w, Qt::Key_Insert);
        // The same row again: Ins in the field chooses from the book.
        when<TA14RSV1_row_bk>([&](TA14RSV1_row_bk *bk) {
            // The step for the book is queued from within the card's step, before the Insert key
            // that opens the book over the card.
            when<TS_OKVED_fm>([](TS_OKVED_fm *fm) {
                QVERIFY(fm->DataSet->locate(QStringLiteral("OKVED"), QStringLiteral("47.11")));
                testkit::key(fm, Qt::Key_Return);
            });
            testkit::activate(bk);
            bk->Editor<TZREditEh>("eOKVED")->setFocus();
            testkit::key(bk, Qt::Key_Insert);
            picked = bk->DataSet->value(QStringLiteral("OKVED")).toString();
            // Choosing from the book brings the name along with the code, which is checked on the
            // card before it is saved.
            pickedName = bk->Editor<TZREditEh>("eNAM")->text();
            testkit::key(bk, Qt::Key_Return, Qt::ControlModifier);
        });
        testkit::activate(w);
        f->g->setFocus();
        // Backspace opens the card on the current row, so the picked code replaces the typed one
        // and no second row is added.
        testkit::key(w, Qt::Key_Backspace);
    });
    QCOMPARE(typed, QStringLiteral("62.01.02"));
    QCOMPARE(picked, QStringLiteral("47.11"));
    QCOMPARE(pickedName, QStringLiteral("Торговля"));
    QCOMPARE(db().selectValue(QStringLiteral("select OKVED || ' ' || NAM from A14RSV1C where NMR = :N"), {{"N", nmr}})
                 .toString(),
             QStringLiteral("47.11 Торговля"));
}

void TestRsv1Sections345::section4ListFits_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<int>("nmp");
    QTest::addColumn<int>("font");       // of testkit::layoutFonts(); -1 the default
    QTest::newRow("2014") << 2014 << 14401 << -1;
    QTest::newRow("2015") << 2015 << 15402 << -1;
    QTest::newRow("2014, sans 12 px") << 2014 << 14401 << 1;
}

// The section 4 list shows its thirteen columns in the window as it first opens, each
// title whole on every level, every amount whole, and every amount column as wide as
// the largest amount its editor takes: side by side within the grid's view where the
// titles' words and the amounts leave room, else the list scrolls sideways. Narrowed
// to fit, a column still holds its title's longest word and its value sample.
void TestRsv1Sections345::section4ListFits()
{
    QFETCH(int, form);
    QFETCH(int, nmp);
    QFETCH(int, font);
    // The font is changed before the report window is built, so that its columns are laid out with
    // it.
    if (font >= 0)
        testkit::useFont(&testkit::layoutFonts().at(font));
    // Puts the default font back on every way out, including a failed check that returns early;
    // later tests measure with it.
    const auto restore = qScopeGuard([] { testkit::useFont(nullptr); });
    const qint64 nmr = newReport(nmp);
    // Every amount column gets a figure and two get six digits before the point, so the checks of
    // drawn cells have real text to measure.
    db().execute(QStringLiteral("insert into A14RSV1D (NMD, NMR, GOD, MES, OSN, DOP, OPS, PMX, STR, SMX, NAK, D10, D20, "
                                "D21, OMS) values (gen_id(NMR_ID, 1), :N, '2013', '09', '3', '2', 123456.78, 2, 3, 4, "
                                "5, 6, 7, 8, 987654.32)"),
                 {{"N", nmr}});
    QStringList faults;
    int columns = 0;
    withList(form, QStringLiteral("40"), nmr, [&](TA14RSV1_list_fm *w) {
        DBGrid *g = w->Frames.first()->g;
        const QHeaderView *h = g->horizontalHeader();
        columns = h->count();
        // What the columns need at least: their titles' longest words, their figures.
        int least = 0;
        for (int i = 0; i < h->count(); ++i) {
            const DBGrid::Column c = g->visibleColumns().value(i);
            // A column can shrink neither below the longest word of its title nor below its
            // figures, so the larger of the two counts. With 40 for the word and 62 for the figure
            // it adds 62.
            least += std::max(g->titleMinimum(c), g->figureMinimum(c));
        }
        const bool fits = least <= g->viewport()->width();
        // Too many pixels are allowed only if the user can reach the rest: a scroll bar with
        // maximum 0 has nowhere to go.
        if (!fits && g->horizontalScrollBar()->maximum() == 0)
            faults << QStringLiteral("the columns need %1 pixels of a view %2 wide, and the list does not scroll")
                          .arg(least).arg(g->viewport()->width());
        // Skipped when the list has to scroll, since some columns then rightly lie outside the
        // view.
        for (int i = 0; i < h->count() && fits; ++i) {
            const int left = h->sectionViewportPosition(i), right = left + h->sectionSize(i);
            if (h->isSectionHidden(i) || left < 0 || right > g->viewport()->width())
                faults << QStringLiteral("column %1 \"%2\" at %3..%4 of a view %5 wide")
                              .arg(i).arg(g->visibleColumns().value(i).title).arg(left).arg(right)
                              .arg(g->viewport()->width());
        }
        faults += testkit::titleFaults(g);
        faults += testkit::cellFaults(g) + testkit::figureFaults(g);
        // Holds in both cases: neither squeezing the columns nor scrolling may leave one below its
        // own minimum.
        for (int i = 0; i < h->count(); ++i)
            if (h->sectionSize(i) < g->freeMinimum(g->visibleColumns().value(i)))
                faults << QStringLiteral("column %1 narrower than its title and values need").arg(i);
    });
    QCOMPARE(columns, 13);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestRsv1Sections345::studentFiguresWhole_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<int>("nmp");
    QTest::newRow("2014") << 2014 << 14401;
    QTest::newRow("2015") << 2015 << 15402;
}

// A student with amounts as long as their fields take and a long name: every amount
// stands whole, the name gives way.
void TestRsv1Sections345::studentFiguresWhole()
{
    QFETCH(int, form);
    QFETCH(int, nmp);
    const qint64 nmr = newReport(nmp);
    // Plain SQL is used because the card takes at most seven digits before the comma in a month's
    // amount, while these have nine. The long name competes with them for the width of the list.
    db().execute(QStringLiteral("insert into A14RSV1E (NME, NMR, FM, IM, OT, SUMN, SUM1, SUM2, SUM3) values "
                                "(gen_id(NMR_ID, 1), :N, :F, :I, :O, 999999999.99, 111273210.55, "
                                "999999999.99, 888888888.88)"),
                 {{"N", nmr},
                  {"F", QStringLiteral("Константинопольская")},
                  {"I", QStringLiteral("Александра")},
                  {"O", QStringLiteral("Вячеславовна")}});
    QStringList faults;
    int rows = 0;
    withList(form, QStringLiteral("50"), nmr, [&](TA14RSV1_list_fm *w) {
        DBGrid *g = w->Frames.first()->g;
        rows = g->model()->rowCount();
        faults = testkit::cellFaults(g);
    });
    // Without a row there would be no cells to find fault with, and the check below would prove
    // nothing.
    QCOMPARE(rows, 1);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

TESTKIT_MAIN(TestRsv1Sections345)
#include "tst_rsv1_sections345.moc"
#ifndef Q_MOC_RUN
} }
#endif
