// The tables of editors of the RSV-1 section cards, 2010 to 2015, as a user meets
// them: a report of the form made as "Создать" makes it, its window, Enter on the
// section's line (a list's card by Ins, its employee chosen), a refused figure typed
// into a cell and left by Tab. The message names the cell by its line and its column
// as the card draws them: a line's code as "строка 100", a line without one by its
// text, a column by its heading, and two cells of one line or of one column never
// alike.
#include "core/books/s_paspo_fm.h"
#include "core/custom_fm.h"
#include "core/dm.h"
#include "core/mainwindow.h"
#include "core/rowsframe.h"
#include "core/zr_bk.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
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
#include "rsv1/a13/a13rsv1_year.h"
#include "rsv1/a14/a14rsv1_dm.h"
#include "rsv1/a14/a14rsv1_doc.h"
#include "rsv1/a14/a14rsv1_sec345.h"
#include "rsv1/arsv1_dm.h"
#include "rsv1/arsv1_mf.h"
#include "rsv1/rsv1.h"
#include "rsv1/rsv1_new.h"
#include "rsv1cards.h"
#include "testkit/captions.h"
#include "testkit/mainwindow.h"
#include "testkit/modal.h"
#include "testkit/program.h"
#include "testkit/suite.h"
#include "testkit/typing.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <memory>

#ifndef Q_MOC_RUN
namespace { namespace tst_rsv1_cellnames {
#endif

using testkit::when;

namespace {

Database &db() { return zr_dm->db; }

using rsv1cards::employee;
using rsv1cards::newReport;
using rsv1cards::ReportWindow;

// `typed` into the editor `name` of `card`, left by Tab: the field name of what was
// said (between « and »), or what went wrong. The editor is given back its text so
// that the card can be closed.
QString refusedName(Tzr_bk *card, const QString &name, const QString &typed)
{
    auto *e = card->pBlank->findChild<TZRNumberEditEh *>(name);
    if (!e)
        return QStringLiteral("no editor ") + name;
    Tzr_dlgAnswers answers;
    testkit::activate(card);
    const QString shown = e->text();
    e->setFocus(Qt::TabFocusReason);
    e->selectAll();
    testkit::typeText(e, typed);
    testkit::key(card, Qt::Key_Tab);
    QString said;
    if (answers.Seen.size() != 1) {
        said = QStringLiteral("said %1 times").arg(answers.Seen.size());
    } else {
        said = answers.Seen[0].Text2;
        const qsizetype open = said.indexOf(QChar(0x00AB)), close = said.indexOf(QChar(0x00BB), open + 1);
        if (open >= 0 && close > open)
            said = said.mid(open + 1, close - open - 1);
    }
    if (QApplication::focusWidget() != e)
        said += QStringLiteral(" (the keyboard left the cell)");
    e->setText(shown);
    return said;
}

} // namespace

class TestRsv1CellNames : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void refusalNamesLineAndColumn_data();
    void refusalNamesLineAndColumn();
    void everyCardNamesItsCellsAsDrawn_data();
    void everyCardNamesItsCellsAsDrawn();

private:
    testkit::StandInMain m_main{QDate(2015, 10, 12), {1000, 700}};
};

void TestRsv1CellNames::initTestCase()
{
    testkit::setUpProgram(QStringLiteral("rsv1_cellnames"));
    db().execute(QStringLiteral("update S_OFF set LIC = 'ul', ORG = 'ООО Вертан', INN = '7701234567', "
                                "KPP = '770101001', RPFR = '087-123-456789', OKATO = '45286555000', OKVED = '62.01'"));
    dm->qS_OFF.open();
    SetMainWindow(&m_main);
    RegisterRsv1Family();
    ARSV1_dm = new TARSV1_dm(qApp);
    A10RSV1_dm = new TA10RSV1_dm(qApp);
    A12RSV1_dm = new TA12RSV1_dm(qApp);
    A13RSV1_dm = new TA13RSV1_dm(qApp);
    A14RSV1_dm = new TA14RSV1_dm(qApp);
}

void TestRsv1CellNames::init()
{
    db().execute(QStringLiteral("delete from ARSV1"));
    db().execute(QStringLiteral("delete from AVERTAN"));
    testkit::resetSteps();
    testkit::closePopups(true);
}

void TestRsv1CellNames::cleanup()
{
    testkit::settle();
    QVERIFY2(testkit::failedSteps() == 0, qPrintable(testkit::stepFailures().join(QLatin1Char('\n'))));
    QCOMPARE(testkit::pendingSteps(), 0);
}

void TestRsv1CellNames::cleanupTestCase()
{
    SetMainWindow(nullptr);
    delete A14RSV1_dm;
    delete A13RSV1_dm;
    delete A12RSV1_dm;
    delete A10RSV1_dm;
    delete ARSV1_dm;
    testkit::tearDownProgram();
}

void TestRsv1CellNames::refusalNamesLineAndColumn_data()
{
    QTest::addColumn<int>("form");           // the report's year (2011: the 2010 form)
    QTest::addColumn<QString>("raz");        // the section's line in the report window
    QTest::addColumn<QStringList>("cells");  // "editor|typed|the cell as the message names it"
    // "-5" below 0; too long for any amount where a cell takes amounts below 0.
    const auto add = [](int form, const char *raz, const char *section, const QStringList &cells) {
        QTest::addRow("%d %s", form, section) << form << QString::fromLatin1(raz) << cells;
    };
    // Section 1: the first line's first column and a middle cell; the line without a
    // code; the medical column, headed over five lines.
    add(2014, "10", "1",
        {"e100PS|12345678901234|строка 100, за периоды, начиная с 2014 г.",
         "e100ST|12345678901234|строка 100, страховая часть", "e100NK|12345678901234|строка 100, графа 5",
         "e14NST|-5|Уплачено на начало отчетного периода, страховая часть"});
    add(2015, "10", "1", {"e142MS|-5|строка 142, Страховые взносы на обязательное медицинское страхование"});
    // Sections 2.1 to 2.4: a month cell by its line's code, never by the line's heading.
    add(2014, "21", "2.1", {"eP200N|-5|строка 200, на начало ОП", "eP2025|-5|строка 202, 2 месяц"});
    add(2015, "21", "2.1", {"eP2074|-5|строка 207, 1 месяц"});
    add(2014, "22", "2.2", {"eP220N|-5|строка 220, на начало ОП", "eP2215|-5|строка 221, 2 месяц"});
    add(2015, "23", "2.3", {"eP230N|-5|строка 230, на начало ОП", "eP2356|-5|строка 235, 3 месяц"});
    add(2014, "24", "2.4", {"eP240N|-5|строка 240, на начало ОП", "eP2454|-5|строка 245, 1 месяц"});
    // Section 3: the total since the start of the year and a month of one line; two
    // periods; one column.
    add(2014, "31", "3.1", {"eP321G|-5|строка 321, Всего с начала расчетного периода", "eP322M2|-5|строка 322, 2 месяц"});
    add(2014, "32", "3.2", {"eP331G|-5|строка 331, Всего с начала расчетного периода", "eP332M2|-5|строка 332, 2 месяц"});
    add(2014, "33", "3.3",
        {"eP341A|-5|строка 341, По итогам 9-ти месяцев года, предшествующего текущему расчетному периоду",
         "eP345B|-5|строка 345, № записи в реестре аккредитованных организаций"});
    add(2015, "35", "3.5", {"eP362|-5|строка 362, С начала отчетного (расчетного) периода"});
    add(2015, "36", "3.6",
        {"eP371A|-5|строка 371, По итогам года, предшествующего текущему расчетному периоду",
         "eP374B|-5|строка 374, По итогам текущего расчетного периода"});
    // Section 4's row card: «всего» of the pension and of the medical contributions apart.
    add(2014, "40", "4",
        {"eOPS|-5|СВ на ОПС с 2014 г, всего", "eSMX|-5|СВ на ОПС за 2010-2013 гг, в т.ч. с превышения",
         "eOMS|-5|СВ на ОМС, всего"});
    // Section 5's student: the amounts of one line under their columns.
    add(2015, "50", "5", {"eSUMN|-5|Суммы выплат, на начало ТП", "eSUM2|-5|Суммы выплат, 2 месяц"});
    // The older forms: their section cards, and the persons' and students' cards.
    add(2011, "1", "1", {"eP100ST|12345678901234|строка 100, страховая часть"});
    add(2011, "2", "2", {"eP201N|-5|строка 201, на начало ОП"});
    add(2011, "41", "4.1", {"eSMN|-5|Суммы выплат, на начало ОП", "eSM2|-5|Суммы выплат, 2 мес"});
    add(2012, "31", "3.1", {"eSUM2|-5|Суммы выплат, 2 месяц"});
    add(2013, "21", "2.1", {"eP201M1|-5|строка 201, 1 месяц"});
    add(2013, "31", "3.1", {"eSUM1|-5|Суммы выплат, в т.ч.: 1 мес"});
    add(2013, "50", "5", {"eSUM3|-5|Суммы выплат, 3 месяц"});
}

// Enter on the section's line (Ins in a list's window, its employee chosen), a
// figure typed into each cell and left by Tab: said once, naming the cell by its line
// and its column, the keyboard still in it.
void TestRsv1CellNames::refusalNamesLineAndColumn()
{
    QFETCH(int, form);
    QFETCH(QString, raz);
    QFETCH(QStringList, cells);
    const int ins = employee();
    ReportWindow w(form, newReport(form));
    QVERIFY2(w.list()->locate(QStringLiteral("RAZ"), raz), qPrintable(raz));
    QStringList faults;
    bool opened = false;
    const auto onCard = [&](Tzr_bk *bk) {
        opened = true;
        for (const QString &cell : cells) {
            const QStringList parts = cell.split(QLatin1Char('|'));
            if (const QString said = refusedName(bk, parts[0], parts[1]); said != parts[2])
                faults << parts[0] + QStringLiteral(": «") + said + QStringLiteral("», expected «") + parts[2]
                              + QStringLiteral("»");
        }
        bk->aCancelExecute();
    };
    testkit::whenModal(
        [](QWidget *m) { return qobject_cast<Tzr_bk *>(m) || qobject_cast<TA14RSV1_list_fm *>(m); },
        [&](QWidget *m) {
            auto *list = qobject_cast<TA14RSV1_list_fm *>(m);
            if (!list) {
                onCard(static_cast<Tzr_bk *>(m));
                return;
            }
            // A person's or student's card asks for its employee first.
            if (raz != QLatin1String("40"))
                when<TS_PASPO_fm>([ins](TS_PASPO_fm *p) {
                    QVERIFY(p->DataSet->locate(QStringLiteral("INS"), ins));
                    p->Choose();
                });
            when<TA14RSV1_row_bk>(onCard);
            TRowsFrame *frame = list->Frames.first();
            frame->g->setFocus();
            testkit::key(frame->g, Qt::Key_Insert);
            testkit::settle();
            list->done(QDialog::Rejected);
        });
    testkit::key(w.g, Qt::Key_Return);
    testkit::settle();
    QVERIFY(opened);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestRsv1CellNames::everyCardNamesItsCellsAsDrawn_data()
{
    QTest::addColumn<int>("form");
    for (int form : {2011, 2012, 2013, 2014, 2015})
        QTest::addRow("%d", form) << form;
}

// Every line of a new report's window, Enter on it (Ins in a list's window, its
// employee chosen): on the card that opens, the first, the middle and the last cell
// of its tables that take typing take every refusal of their kind, and each names
// the cell by the line and the column the card draws (testkit::refusalNameFaults,
// which reads them from the drawing).
void TestRsv1CellNames::everyCardNamesItsCellsAsDrawn()
{
    QFETCH(int, form);
    const int ins = employee();
    ReportWindow w(form, newReport(form));
    QStringList faults, checked;
    int tried = 0;
    const QStringList lines = rsv1cards::everyCard(w, ins, [&](Tzr_bk *bk, const QString &raz) {
        testkit::activate(bk);
        // The first cell that takes typing (the first line's first column), the
        // middle one and the last.
        QList<QWidget *> typed;
        for (QWidget *c : testkit::tableCells(bk))
            if (auto *e = qobject_cast<QLineEdit *>(c); e && e->isVisible() && e->isEnabled() && !e->isReadOnly())
                typed << c;
        const QList<QWidget *> cells = typed.isEmpty() ? typed
                                                       : QList<QWidget *>{typed.first(), typed.value(typed.size() / 2),
                                                                          typed.last()};
        if (!cells.isEmpty()) {
            Tzr_dlgAnswers answers;
            int n = 0;
            for (const QString &fault : testkit::refusalNameFaults(bk, bk->pBlank, answers, &n, cells))
                faults << raz + QStringLiteral(": ") + fault;
            tried += n;
            checked << raz;
        }
        bk->aCancelExecute();
    });
    QVERIFY2(!checked.isEmpty(), qPrintable(lines.join(QLatin1Char(' '))));
    QVERIFY(tried > 0);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

TESTKIT_MAIN(TestRsv1CellNames)
#include "tst_rsv1_cellnames.moc"
#ifndef Q_MOC_RUN
} }
#endif
