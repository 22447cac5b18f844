// The list tables of the printed 4-FSS form (table 3.1, the patents, table 6.1) as the
// report window's print item prepares them: with an empty list each table the edition
// prints shows its column header and its blank rows; with one row, that row alone.
#include "core/zr_pp.h"
#include "fss4/afss4_dm.h"
#include "fss4/fss_report.h"
#include "testkit/copies.h"
#include "core/zr_dm.h"
#include "fss4/afss4_mf.h"
#include "fss4/fss_doc.h"
#include "fss4/fss_forms.h"
#include "fsskit.h"
#include "platform/db/dataset.h"
#include "testkit/modal.h"
#include "testkit/printed.h"
#include "testkit/program.h"
#include "testkit/suite.h"
#include "testkit/typing.h"

#include <QHash>
#include <QTest>

using namespace fsskit;
using testkit::when;

namespace {

// A list table of the printed form by its list: "disabled", "foreigners", "patents",
// "receivers"; with ":N" the number the edition prints it under ("patents:4.5").
// The text that heads one of its columns (its columns only on the form) and how
// many columns it has.
struct ListTable {
    QString title;      // "Таблица 4.5"
    QString column;
    int columns = 0;
};

ListTable listTable(const QString &spec)
{
    static const QHash<QString, std::pair<const char *, int>> tables{
        {QStringLiteral("disabled"), {"Дата выдачи справки МСЭ", 8}},
        {QStringLiteral("foreigners"), {"Гражданство (код страны)", 5}},
        {QStringLiteral("patents"), {"№ патента", 9}},
        {QStringLiteral("receivers"), {"Рег. номер в ФСС принимающей организации", 15}}};
    const QStringList parts = spec.split(QLatin1Char(':'));
    const auto t = tables.value(parts.first());
    return {parts.size() > 1 ? QStringLiteral("Таблица ") + parts[1] : QString(), QString::fromUtf8(t.first), t.second};
}

// One row of a list table as printed: its cells left to right, each framed.
struct PrintedRow {
    double top;
    QStringList cells;
};

// The rows of a list table's sheet: the framed cells of a row's height, each row
// starting at the first column (the "№ п/п" cell, 8 mm wide).
QList<PrintedRow> tableRows(const report::PreparedPage &page)
{
    QList<PrintedRow> rows;
    for (const report::PageItem &it : page.items) {
        if (it.kind != report::PageItem::Text || !qFuzzyCompare(it.rect.height(), 5.0) || !it.frame.any())
            continue;
        if (qFuzzyCompare(it.rect.left(), 10.0) && qFuzzyCompare(it.rect.width(), 8.0))
            rows.append(PrintedRow{it.rect.top(), {}});
        if (!rows.isEmpty() && qFuzzyCompare(rows.last().top, it.rect.top()))
            rows.last().cells << it.text;
    }
    return rows;
}

// The sheets of the printed form that carry the table's column heading.
QList<int> sheetsOf(const QVector<report::PreparedPage> &pages, const ListTable &t)
{
    QList<int> out;
    for (int i = 0; i < pages.size(); ++i)
        if (testkit::pageTexts(pages[i]).contains(t.column))
            out << i;
    return out;
}

}

class TestFssPrintLists : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void listTablesThroughThePrintItem_data();
    void listTablesThroughThePrintItem();

private:
    // The pages the report window's print item prepares for report nmr.
    QVector<report::PreparedPage> printedThroughWindow(qint64 nmr, const QString &item);
};

void TestFssPrintLists::initTestCase()
{
    ensureDataModules();
    for (const char *t : {"p_a12fss4", "p_a14fss4", "p_a15fss4", "p_a16fss4_3", "p_a17fss4_3"})
        testkit::installTemplate(QLatin1String(t));
}

void TestFssPrintLists::init()
{
    startWindowTest();
}

void TestFssPrintLists::cleanup()
{
    finishWindowTest();
}

QVector<report::PreparedPage> TestFssPrintLists::printedThroughWindow(qint64 nmr, const QString &item)
{
    QVector<report::PreparedPage> pages;
    QStringList errors;
    TAFSS4_mf mf;
    mf.OpenRegister();
    mf.show();
    if (!QTest::qWaitForWindowExposed(&mf) || !AFSS4_dm->qAFSS4->locate(QStringLiteral("NMR"), nmr))
        return pages;
    bool previewed = false;
    testkit::whenModal([](QWidget *w) { return qobject_cast<TFss4_doc *>(w) != nullptr; }, [&](QWidget *w) {
        auto *doc = static_cast<TFss4_doc *>(w);
        QVERIFY(doc->miPrint->isEnabled());
        testkit::closePopups(false);    // the print menu is this step's to open
        testkit::pickFromPopup(item);
        when<Tzr_pp>([&](Tzr_pp *pp) {
            previewed = true;
            pages = pp->frxReport.pages();
            errors = pp->frxReport.errors();
            pp->close();
        });
        testkit::key(doc->g, Qt::Key_P, Qt::ControlModifier);
        QVERIFY(QTest::qWaitFor([&] { return previewed; }, testkit::stepTimeout()));
        testkit::closePopups(true);     // the menu the window opens again after the command
        testkit::settle();
        testkit::key(doc, Qt::Key_Escape);
    });
    testkit::key(mf.g, Qt::Key_Return);
    if (!previewed)
        qWarning("the print item showed no preview");
    if (!errors.isEmpty())
        qWarning().noquote() << errors.join('\n');
    return errors.isEmpty() ? pages : QVector<report::PreparedPage>();
}

void TestFssPrintLists::listTablesThroughThePrintItem_data()
{
    QTest::addColumn<int>("nmp");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QStringList>("printed");   // the list tables the edition prints, with their numbers
    QTest::addColumn<QStringList>("absent");    // those of other editions
    const QString to2014 = QStringLiteral("Форма-4 ФСС"), from2015 = QStringLiteral("Форма 4 - ФСС");
    QTest::newRow("2013") << 13202 << to2014 << QStringList{"disabled:3.1"} << QStringList{"foreigners", "patents", "receivers"};
    QTest::newRow("2014") << 14201 << to2014 << QStringList{"disabled:3.1", "patents:4.5"} << QStringList{"foreigners", "receivers"};
    QTest::newRow("2015") << 15203 << from2015 << QStringList{"foreigners:3.1", "patents:4.3"} << QStringList{"disabled", "receivers"};
    QTest::newRow("2016 nine months") << 16203 << from2015 << QStringList{"foreigners:3.1", "patents:4.3", "receivers:6.1"}
                                      << QStringList{"disabled"};
    // The 2017 form has no table of foreign citizens or patents; the receiving
    // organisations are its table 1.1.
    QTest::newRow("2017 nine months") << 17203 << from2015 << QStringList{"receivers:1.1"}
                                      << QStringList{"disabled", "foreigners", "patents"};
}

// Each list table of the edition printed twice: with its list empty (the column
// header, its column numbers and three blank rows of empty framed cells) and with
// one row (that row, numbered 1, and no blank row). Every text inside its box.
void TestFssPrintLists::listTablesThroughThePrintItem()
{
    QFETCH(int, nmp);
    QFETCH(QString, item);
    QFETCH(QStringList, printed);
    QFETCH(QStringList, absent);
    const FssEdition e = FssEditionForPeriod(nmp);
    const fss::Year &y = FssYearOf(e);
    const qint64 nmr = newReport(nmp, QDate(2000 + nmp / 1000, 10, 12));
    set(QStringLiteral("AFSS4"), QStringLiteral("NMR"), nmr, {{"STS", "*"}});
    set(y.table, QStringLiteral("NMR"), nmr, {{"RFSS", "7701000001"}, {"INN", "7701234567"}, {"ORG", "ООО Списки"}});
    const testkit::CardsAsReport cards(zr_dm->db, fss::Copies(e), nmr);   // the cards as the report took them

    for (const bool withRow : {false, true}) {
        if (withRow)
            for (const char *role : {"B", "C", "D"})
                if (const fss::Child *list = y.child(QLatin1String(role)))
                    addListRow(*list, nmr, listRow(*list, 1));
        const QVector<report::PreparedPage> pages = printedThroughWindow(nmr, item);
        QVERIFY(!pages.isEmpty());
        const QStringList over = testkit::overflowingTexts(pages);
        QVERIFY2(over.isEmpty(), qPrintable(over.join('\n')));
        for (const QString &a : absent)
            QVERIFY2(sheetsOf(pages, listTable(a)).isEmpty(), qPrintable(a));
        for (const QString &spec : printed) {
            const ListTable t = listTable(spec);
            const QString what = t.title + (withRow ? QStringLiteral(", one row") : QStringLiteral(", empty"));
            const QList<int> sheets = sheetsOf(pages, t);
            QVERIFY2(sheets.size() == 1, qPrintable(what));
            const report::PreparedPage &page = pages[sheets.first()];
            const QStringList texts = testkit::pageTexts(page);
            QVERIFY2(texts.contains(t.title), qPrintable(what));
            // The header's row of column numbers, 1 to the last column.
            QStringList numbers, want;
            for (const report::PageItem &it : page.items)
                if (it.kind == report::PageItem::Text && qFuzzyCompare(it.rect.height(), 3.5))
                    numbers << it.text;
            for (int c = 1; c <= t.columns; ++c)
                want << QString::number(c);
            QCOMPARE(numbers, want);
            const QList<PrintedRow> rows = tableRows(page);
            QVERIFY2(rows.size() == (withRow ? 1 : 3), qPrintable(what + QStringLiteral(": %1 rows").arg(rows.size())));
            const report::PageItem *heading = nullptr;
            for (const report::PageItem &it : page.items)
                if (it.kind == report::PageItem::Text && it.text == t.column)
                    heading = &it;
            for (int r = 0; r < rows.size(); ++r) {
                const PrintedRow &row = rows[r];
                QCOMPARE(row.cells.size(), t.columns);
                // Under the header, one under the other.
                QVERIFY2(row.top > heading->rect.bottom(), qPrintable(what));
                if (r > 0)
                    QCOMPARE(row.top, rows[r - 1].top + 5);
                if (withRow) {
                    QCOMPARE(row.cells.first(), QStringLiteral("1"));
                    QVERIFY2(!row.cells[1].trimmed().isEmpty(), qPrintable(what));
                    // The receivers' two tariffs (0.20 stored each) with their own
                    // decimals: the tariff one, the tariff with the discount two.
                    if (spec.startsWith(QLatin1String("receivers")))
                        QCOMPARE(row.cells.mid(t.columns - 2), (QStringList{"0,2", "0,20"}));
                } else {
                    QCOMPARE(row.cells.join(QString()), QString());
                }
            }
        }
    }
}

TESTKIT_REGISTER(TestFssPrintLists)
#include "tst_fss_print_lists.moc"
