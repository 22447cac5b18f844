// The report engine: templates, preparation into pages, the page functions, box
// arrays, the PDF/XLSX/ODT exports and the messages for bad templates.
#include "platform/common/decimal.h"
#include "platform/db/memtable.h"
#include "platform/report/exporter.h"
#include "platform/report/previewwidget.h"
#include "platform/report/render.h"
#include "platform/report/report.h"
#include "testkit/printed.h"
#include "testkit/suite.h"
#include "testkit/testkit.h"
#include "zipentry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QTest>

using namespace report;

namespace {

// A4 with 10 mm margins; page header 10 mm, page footer 10 mm: 257 mm for bands.
// Master band 20 mm, detail band 10 mm: the first page takes the master and 23
// detail rows (20 + 23*10 = 250), the next 25 rows each.
const char *MasterDetail = R"(<?xml version="1.0" encoding="UTF-8"?>
<report>
  <scriptvar name="TITLE" value="'Список'"/>
  <page width="210" height="297" left="10" top="10" right="10" bottom="10" size="8">
    <pageheader height="10">
      <text x="0" y="0" w="190" h="5" align="right">Лист [Page#] из [TotalPages#]</text>
    </pageheader>
    <band dataset="mMaster" height="20">
      <text x="0" y="2" w="100" h="6" bold="true">[TITLE]: [mMaster."ORG"]</text>
      <band dataset="mDetail" height="10" where="mDetail.&quot;NMR&quot; = mMaster.&quot;NMR&quot;">
        <text x="5" y="1" w="60" h="5">[Line#]. [mDetail."FIO"]</text>
        <text x="120" y="1" w="40" h="5" align="right" format="# ##0.00">[mDetail."SUM"]</text>
      </band>
    </band>
    <pagefooter height="10">
      <text x="0" y="4" w="190" h="5" align="center">подвал [ZRPage010(Page#)][zrpage001(Page#)]</text>
    </pagefooter>
  </page>
</report>
)";

// Replaces a file and returns its full path for the loader and for comparing with error messages.
// The folder must exist. A file that cannot be opened ends the whole run, since the test would go
// on with wrong input; the data reaches the disk when f is destroyed at the return.
QString writeFile(const QString &dir, const QString &name, const QByteArray &data)
{
    const QString path = QDir(dir).filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    f.write(data);
    return path;
}

// The text items of a page, for finding what was printed where.
QVector<PageItem> texts(const PreparedPage &p)
{
    // The items are copied in the order the report put them on the page, which is why tests can
    // use fixed indexes such as at(0).
    QVector<PageItem> out;
    for (const PageItem &it : p.items)
        if (it.kind == PageItem::Text)
            out.append(it);
    return out;
}

// Returns the first item whose whole text is equal, or null. The pointer leads into the page's own
// list, so it is good until the report is prepared again.
const PageItem *findText(const PreparedPage &p, const QString &text)
{
    for (const PageItem &it : p.items)
        if (it.kind == PageItem::Text && it.text == text)
            return &it;
    return nullptr;
}

} // namespace

// The two tables are filled once and shared by the slots, which move their current record but do
// not change their rows. Their row counts and the order of persons stand behind many of the
// expected numbers below.
class TestReport : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    MemTable m_master, m_detail;

private slots:
    void initTestCase();

    void zrPageFunctions_data();
    void zrPageFunctions();
    void expressions_data();
    void expressions();

    void masterDetailPages();
    void pdfTextPositions();
    void boxArrays();
    void valueLongerThanItsBoxes_data();
    void valueLongerThanItsBoxes();
    void stretchedTextContinuesOnNextPages();
    void repeatedTableHeader_data();
    void repeatedTableHeader();
    void repeatedHeaderOverBlankRows();
    void stretchedTextDrawnWhole_data();
    void stretchedTextDrawnWhole();
    void appendedPreparations();
    void pagesLeftOut_data();
    void pagesLeftOut();
    void emptyTableBlankRows_data();
    void emptyTableBlankRows();
    void exportsWrittenAndReplaced();
    void badTemplate_data();
    void badTemplate();
    void runtimeErrorsNameTheLine();
    void includedPages();
    void badInclude_data();
    void badInclude();
    void previewNavigation();
    void framesDrawnOnEveryEdge();
    void textFitsItsBox_data();
    void textFitsItsBox();
    void shrinkingTextStaysInItsBox_data();
    void shrinkingTextStaysInItsBox();
    void templateLabelsFitTheirBoxes_data();
    void templateLabelsFitTheirBoxes();
    void longestValuesStayInTheirCells_data();
    void longestValuesStayInTheirCells();
};

void TestReport::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_master.addField(QStringLiteral("NMR"), FieldType::Integer);
    m_master.addField(QStringLiteral("ORG"), FieldType::String, 40);
    m_master.open();
    m_detail.addField(QStringLiteral("NMR"), FieldType::Integer);
    m_detail.addField(QStringLiteral("FIO"), FieldType::String, 60);
    // For a Decimal field the last argument is the number of decimals, for a String field its
    // length; longestField fills the same argument for the tables it describes.
    m_detail.addField(QStringLiteral("SUM"), FieldType::Decimal, 2);
    m_detail.open();
    // Master 1 has 30 persons, master 2 has 3; rows of both are mixed in the table.
    for (int m = 1; m <= 2; ++m) {
        m_master.append();
        m_master.setValue(QStringLiteral("NMR"), m);
        m_master.setValue(QStringLiteral("ORG"), m == 1 ? QStringLiteral("ООО Ромашка") : QStringLiteral("АО Лютик"));
        m_master.post();
    }
    for (int i = 1; i <= 33; ++i) {
        m_detail.append();
        // Persons 11, 22 and 33 go to master 2 and the other 30 to master 1, so the band's where
        // condition has to pick rows out of a mixed table.
        m_detail.setValue(QStringLiteral("NMR"), i % 11 == 0 ? 2 : 1);
        m_detail.setValue(QStringLiteral("FIO"), QStringLiteral("Работник %1").arg(i));
        // Person 1 gets 100005 units with two decimals, which is 1000.05. The five kopecks in each
        // amount make lost decimals visible.
        m_detail.setValue(QStringLiteral("SUM"), QVariant::fromValue(Decimal(qint64(i) * 100000 + 5, 2)));
        m_detail.post();
    }
}

// The position of the 1 in the name picks the digit, counted from the right: ZRPage010 of 1234567
// gives the tens, 6, and ZRPage001000 the thousands, 4. A number too short for that place gives
// "0" and not an empty text.
void TestReport::zrPageFunctions_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("expected");
    QTest::newRow("001 of 1234567") << "ZRPage001(1234567)" << "7";
    QTest::newRow("010 of 1234567") << "ZRPage010(1234567)" << "6";
    QTest::newRow("100 of 1234567") << "ZRPage100(1234567)" << "5";
    QTest::newRow("001000 of 1234567") << "ZRPage001000(1234567)" << "4";
    QTest::newRow("010000 of 1234567") << "ZRPage010000(1234567)" << "3";
    QTest::newRow("100000 of 1234567") << "ZRPage100000(1234567)" << "2";
    QTest::newRow("010 of 5") << "ZRPage010(5)" << "0";
    QTest::newRow("small letters") << "zrpage001(1234567)" << "7";
    QTest::newRow("capitals") << "ZRPAGE001000(98765)" << "8";
    QTest::newRow("mixed") << "zRpAgE100(N)" << "2";
    QTest::newRow("page number") << "ZRPage001(Page#)" << "1";
}

// Puts the call into a template of one text and reads back what was printed, so the path from
// template text through parser to page is covered along with the function.
void TestReport::zrPageFunctions()
{
    QFETCH(QString, call);
    QFETCH(QString, expected);
    Report r;
    r.loadFromText(QStringLiteral("<report><page><band height='5'><text w='50' h='5'>[%1]</text></band></page></report>")
                       .arg(call.toHtmlEscaped()),
                   QStringLiteral("zr"));
    // The variable is set as "n" and one row reads it as N, so names must match whatever their
    // case: the hundreds digit of 3210 is 2.
    r.script().set(QStringLiteral("n"), 3210);
    QVERIFY2(r.prepare(), qPrintable(r.errors().join('\n')));
    QCOMPARE(texts(r.pages().at(0)).at(0).text, expected);
}

void TestReport::expressions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    QTest::newRow("grouped amount") << "[SUM]" << "# ##0.00" << "1 234 567,85";
    QTest::newRow("plain amount") << "[SUM]" << "0.00" << "1234567,85";
    // 1234567.85 lies halfway between .8 and .9; rounding half to even would give .8.
    QTest::newRow("rounded half away") << "[SUM]" << "0.0" << "1234567,9";
    QTest::newRow("negative") << "[-SUM]" << "0.00" << "-1234567,85";
    // The product is 271604.927, so the two decimals asked for come from one rounding of the exact
    // value.
    QTest::newRow("exact product") << "[SUM * 0.22]" << "0.00" << "271604,93";
    // The exact product 0.00123445 gives 0,001234 at six places. Rounded first to seven places it
    // would be 0.0012345, and the second rounding would then give 0,001235.
    QTest::newRow("product rounded once") << "[1.23445 * 0.001]" << "0.000000" << "0,001234";
    QTest::newRow("negative product rounded once") << "[-1.23445 * 0.001]" << "0.000000" << "-0,001234";
    QTest::newRow("date") << "[D]" << "dd.MM.yyyy" << "05.03.2024";
    // Elements count from 1. The array has five, so the ninth prints as nothing and leaves "77-"
    // without an error.
    QTest::newRow("array element") << "[aINN[1]][aINN[3]]-[aINN[9]]" << "" << "77-";
    QTest::newRow("text joined") << "[NAME + ' (' + Copy(NAME, 1, 3) + ')']" << "" << "Иванов (Ива)";
    QTest::newRow("iif") << "[IIF(SUM > 1000, 'много', 'мало')]" << "" << "много";
    QTest::newRow("bracket escape") << "[[текст]" << "" << "[текст]";
    // EXPR holds an expression and not a text, so it is worked out when printed and takes NAME as
    // the script has it then.
    QTest::newRow("expression variable") << "[EXPR]" << "" << "Иванов!";
    QTest::newRow("dataset field") << "[mMaster.\"ORG\"]" << "" << "ООО Ромашка";
    // The field in angle brackets is the number 1 of the first master, and adding 1 gives 2.
    QTest::newRow("script form") << "[<mMaster.\"NMR\"> + 1]" << "" << "2";
}

void TestReport::expressions()
{
    QFETCH(QString, text);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    Report r;
    // Both values go in by one arg() call, which replaces all places at once, so a "%" sign inside
    // a text cannot be taken for the second place. Escaping keeps the quotes and angle brackets of
    // the expressions from breaking the XML.
    r.loadFromText(QStringLiteral("<report><page><band height='5'><text w='50' h='5' format='%1'>%2</text></band></page></report>")
                       .arg(format.toHtmlEscaped(), text.toHtmlEscaped()),
                   QStringLiteral("expr"));
    r.script().set(QStringLiteral("SUM"), QVariant::fromValue(Decimal(123456785, 2)));
    r.script().set(QStringLiteral("D"), QDate(2024, 3, 5));
    r.script().set(QStringLiteral("aINN"), QStringList{"7", "7", "7", "0", "1"});
    r.script().set(QStringLiteral("NAME"), QStringLiteral("Иванов"));
    r.variables().setExpression(QStringLiteral("EXPR"), QStringLiteral("NAME + '!'"));
    r.setDataset(QStringLiteral("mMaster"), &m_master);
    // The band has no dataset and so does not move the table; the field is read from the current
    // record, which other slots may have left elsewhere.
    m_master.first();
    QVERIFY2(r.prepare(), qPrintable(r.errors().join('\n')));
    QCOMPARE(texts(r.pages().at(0)).at(0).text, expected);
}

void TestReport::masterDetailPages()
{
    Report r;
    r.loadFromText(QString::fromUtf8(MasterDetail), QStringLiteral("md"));
    r.setDataset(QStringLiteral("mMaster"), &m_master);
    r.setDataset(QStringLiteral("mDetail"), &m_detail);
    QVERIFY2(r.prepare(), qPrintable(r.errors().join('\n')));
    // Master 1: 20 + 30 rows: page 1 holds 23 rows, page 2 the other 7 (70 mm);
    // master 2 (20 mm) and its 3 rows follow on page 2: 70 + 20 + 30 = 120 mm.
    QCOMPARE(r.pageCount(), 2);
    const PreparedPage &p1 = r.pages().at(0);
    QVERIFY(findText(p1, QStringLiteral("Лист 1 из 2")));
    QVERIFY(findText(p1, QStringLiteral("подвал 01")));
    const PageItem *title = findText(p1, QStringLiteral("Список: ООО Ромашка"));
    QVERIFY(title);
    QCOMPARE(title->rect.topLeft(), QPointF(10, 22));            // left margin; top 10 + header 10 + 2
    QVERIFY(title->font.bold);
    // The first person of master 1: band at 40 mm, text 1 mm lower, 5 mm in.
    const PageItem *first = findText(p1, QStringLiteral("1. Работник 1"));
    QVERIFY(first);
    // The left edge is the margin of 10 plus 5. The top is margin 10, page header 10 and master
    // band 20, then 1 within the row: 41.
    QCOMPARE(first->rect, QRectF(15, 41, 60, 5));
    const PageItem *sum = findText(p1, QStringLiteral("1 000,05"));
    QVERIFY(sum);
    QCOMPARE(sum->rect.topLeft(), QPointF(130, 41));
    QCOMPARE(sum->halign, HAlign::Right);
    // Rows of master 2 (persons 11, 22, 33) are not among master 1's.
    QVERIFY(!findText(p1, QStringLiteral("11. Работник 11")));
    QVERIFY(findText(p1, QStringLiteral("10. Работник 10")));
    // Line# counts the rows printed and not the records. Persons 11 and 22 belong to the other
    // master, so the 23rd row is person 25 and the next one person 26.
    QVERIFY(findText(p1, QStringLiteral("23. Работник 25")));      // the 23rd row fits
    QVERIFY(!findText(p1, QStringLiteral("24. Работник 26")));
    const PreparedPage &p2 = r.pages().at(1);
    const PageItem *cont = findText(p2, QStringLiteral("24. Работник 26"));
    QVERIFY(cont);
    QCOMPARE(cont->rect.top(), 21.0);                            // right under the page header
    QVERIFY(findText(p2, QStringLiteral("Лист 2 из 2")));
    QVERIFY(findText(p2, QStringLiteral("подвал 02")));
    const PageItem *m2 = findText(p2, QStringLiteral("Список: АО Лютик"));
    QVERIFY(m2);
    // The first master's seven remaining rows take 70 mm under the page header, which ends at 20,
    // and the title stands 2 mm into its band: 92.
    QCOMPARE(m2->rect.top(), 20.0 + 70 + 2);
    QVERIFY(findText(p2, QStringLiteral("3. Работник 33")));
    // Preparing again starts over rather than adding pages.
    QVERIFY(r.prepare());
    QCOMPARE(r.pageCount(), 2);
}

void TestReport::pdfTextPositions()
{
    Report r;
    r.loadFromText(QString::fromUtf8(MasterDetail), QStringLiteral("md"));
    r.setDataset(QStringLiteral("mMaster"), &m_master);
    r.setDataset(QStringLiteral("mDetail"), &m_detail);
    QVERIFY(r.prepare());
    const QString folder = m_dir.filePath(QStringLiteral("pdf"));
    const QString pdf = exportToFolder(r.pages(), ExportKind::Pdf, folder);
    QCOMPARE(QFileInfo(pdf).fileName(), QStringLiteral("report.pdf"));
    QProcess pt;
    // With -bbox the tool writes each word with its box in points, measured from the top left
    // corner of the page; "-" sends the result to standard output. The test needs pdftotext on the
    // machine.
    pt.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    QVERIFY(pt.waitForFinished(20000));
    QCOMPARE(pt.exitCode(), 0);
    // <page width="595.28" ...> <word xMin=".." yMin=".." ...>text</word>
    QXmlStreamReader xml(pt.readAllStandardOutput());
    struct Word {
        int page;
        double x, y;
        QString text;
    };
    QVector<Word> words;
    int page = 0;
    double pageW = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("page")) {
            // Words carry no page number of their own, so the count of page elements met so far is
            // stored with each.
            ++page;
            pageW = xml.attributes().value("width").toDouble();
        }
        if (xml.isStartElement() && xml.name() == QLatin1String("word")) {
            const double x = xml.attributes().value("xMin").toDouble();
            const double y = xml.attributes().value("yMin").toDouble();
            // readElementText() moves the reader past the element, so the position is read from
            // the attributes before it.
            words.append({page, x, y, xml.readElementText()});
        }
    }
    QCOMPARE(page, 2);
    // 210 mm are 595.28 points. A printer margin added by the export would change the width or
    // shift the words checked below.
    QVERIFY(qAbs(pageW - 210 * 72 / 25.4) < 0.5);          // A4, no margins added
    auto find = [&](int pg, const QString &t) -> const Word * {
        for (const Word &w : words)
            if (w.page == pg && w.text == t)
                return &w;
        return nullptr;
    };
    const double pt_mm = 72 / 25.4;
    // "Работник" of the first row: text box at x 15 mm (+0.4 mm inner margin), y 41 mm.
    const Word *w = find(1, QStringLiteral("1."));
    QVERIFY(w);
    // The first word of the text is "1.", and its left edge shows where the text starts. One
    // point, about a third of a millimetre, is left for the side bearing of the glyph.
    QVERIFY2(qAbs(w->x - 15.4 * pt_mm) < 1.0, qPrintable(QString::number(w->x)));
    QVERIFY2(w->y >= 41 * pt_mm - 0.5 && w->y < 43 * pt_mm, qPrintable(QString::number(w->y)));
    const Word *p2 = find(2, QStringLiteral("Лютик"));
    QVERIFY(p2);
    // The title of master 2 stands at 92 mm on the second sheet, the value masterDetailPages
    // checks in the prepared page; here the same place has to come out of the PDF.
    QVERIFY2(p2->y >= 92 * pt_mm - 0.5 && p2->y < 94 * pt_mm, qPrintable(QString::number(p2->y)));
    // Right-aligned amount ends at 170 mm less the inner margin.
    const Word *amount = find(1, QStringLiteral("000,05"));
    QVERIFY(amount);
    // The printed amount is "1 000,05", which the tool splits at the space. The cell runs from 130
    // to 170 mm, so a text aligned to the left would begin well before 150.
    QVERIFY(amount->x < 169.6 * pt_mm && amount->x > 150 * pt_mm);
}

void TestReport::boxArrays()
{
    Report r;
    // Margins of 0 make the coordinates in the template those on the sheet, so the expected
    // rectangles need no offset.
    r.loadFromText(QStringLiteral(R"(<report><page left="0" top="0">
        <boxes x="20" y="30" w="60" h="6" count="12" value="aINN"/>
        <boxes x="20" y="40" w="20" h="5" count="4" gap="2" value="'2024'"/>
        <band height="5"><text w="50" h="5">[aINN[2]][aKPP[1]]</text></band>
      </page></report>)"),
                   QStringLiteral("boxes"));
    r.script().set(QStringLiteral("aINN"), QStringList{"7", "7", "0", "1", "2", "3", "4", "5", "6", "7"});
    // A list of variants has to work as an array just like a list of strings does.
    r.script().set(QStringLiteral("aKPP"), QVariantList{QString(), QString()});
    QVERIFY2(r.prepare(), qPrintable(r.errors().join('\n')));
    const QVector<PageItem> t = texts(r.pages().at(0));
    // The page's own boxes come first and the band's text last, and the indexes below rest on that
    // order: 0 to 11, 12 to 15, then 16.
    QCOMPARE(t.size(), 12 + 4 + 1);
    // Twelve boxes of 5 mm: the ten characters, then two empty boxes, each framed.
    const QStringList expect{"7", "7", "0", "1", "2", "3", "4", "5", "6", "7", "", ""};
    for (int i = 0; i < 12; ++i) {
        QCOMPARE(t[i].text, expect[i]);
        QCOMPARE(t[i].rect, QRectF(20 + 5 * i, 30, 5, 6));
        QVERIFY(t[i].frame.left && t[i].frame.top && t[i].frame.right && t[i].frame.bottom);
        QCOMPARE(t[i].halign, HAlign::Center);
    }
    // A text spreads its characters; the gap separates the boxes.
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(t[12 + i].text, QString("2024"[i]));
        // Four boxes with three gaps of 2 mm share 20 mm, so each is (20 - 6) / 4 = 3.5 wide and
        // they start at 20, 25.5, 31 and 36.5.
        QCOMPARE(t[12 + i].rect.left(), 20 + i * (3.5 + 2));
    }
    QCOMPARE(t[16].text, QStringLiteral("7"));      // aKPP[1] is empty
}

void TestReport::valueLongerThanItsBoxes_data()
{
    QTest::addColumn<QVariant>("value");   // the variable the boxes print
    QTest::addColumn<QString>("caption");  // the boxes' caption attribute
    QTest::addColumn<QStringList>("boxes"); // what the three boxes hold
    QTest::addColumn<QString>("said");     // the line of Report::unfitLines(), empty: none
    QTest::newRow("text that fits") << QVariant(QStringLiteral("123")) << "ОКОПФ" << QStringList{"1", "2", "3"} << "";
    QTest::newRow("shorter text") << QVariant(QStringLiteral("12")) << "ОКОПФ" << QStringList{"1", "2", ""} << "";
    QTest::newRow("longer text: empty boxes, said") << QVariant(QStringLiteral("12300")) << "ОКОПФ"
                                                    << QStringList{"", "", ""} << "ОКОПФ: 12300 — знаков 5, клеток 3";
    // What counts is the last element that holds something: here one character in front of four
    // empty elements, so nothing is lost although the array is longer than the three boxes.
    QTest::newRow("array with empty elements past the boxes")
        << QVariant(QStringList{"7", "", "", "", ""}) << "КОР" << QStringList{"7", "", ""} << "";
    QTest::newRow("array with a character past the boxes")
        << QVariant(QStringList{"0", "0", "1", "2"}) << "КОР" << QStringList{"", "", ""} << "КОР: 0012 — знаков 4, клеток 3";
    // Without a caption the line names the expression from the template, so that the place can
    // still be found.
    QTest::newRow("no caption: the value's expression")
        << QVariant(QStringLiteral("1234")) << "" << QStringList{"", "", ""} << "aV: 1234 — знаков 4, клеток 3";
}

// A value is never printed cut to its boxes: the boxes stay empty and the report
// lists the value with what the boxes are, once however often the boxes print.
void TestReport::valueLongerThanItsBoxes()
{
    QFETCH(QVariant, value);
    QFETCH(QString, caption);
    QFETCH(QStringList, boxes);
    QFETCH(QString, said);
    const QString cap = caption.isEmpty() ? QString() : QStringLiteral(" caption=\"%1\"").arg(caption);
    Report r;
    // The boxes stand in the page header and the two rows of the band each start a page, so they
    // are printed twice while one line is expected in the list.
    r.loadFromText(QStringLiteral(R"(<report><page left="0" top="0">
        <pageheader height="10"><boxes x="20" y="0" w="15" h="6" count="3" value="aV"%1/></pageheader>
        <band rows="2" height="200" newpage="true"><text w="20" h="5">[Line#]</text></band>
      </page></report>)").arg(cap),
                   QStringLiteral("boxes"));
    r.script().set(QStringLiteral("aV"), value);
    QVERIFY2(r.prepare(), qPrintable(r.errors().join('\n')));
    QCOMPARE(r.pageCount(), 2);
    // The header's boxes come before the band's text, so the first three texts of each page are
    // the boxes. Both pages must show the same.
    for (const PreparedPage &page : r.pages()) {
        const QVector<PageItem> t = texts(page);
        QStringList printed;
        for (int i = 0; i < 3; ++i)
            printed << t[i].text;
        QCOMPARE(printed, boxes);
    }
    QCOMPARE(r.unfitLines(), said.isEmpty() ? QStringList() : QStringList{said});
    // Prepared again, the report lists what this preparation met.
    r.script().set(QStringLiteral("aV"), QStringLiteral("1"));
    // The value now fits, so a line still in the list would be one carried over from the
    // preparation before.
    QVERIFY(r.prepare());
    QVERIFY(r.unfit().isEmpty());
}

void TestReport::stretchedTextContinuesOnNextPages()
{
    Report r;
    r.loadFromText(QStringLiteral(R"(<report><page height="100" top="10" bottom="10">
        <pagefooter height="5"><text w="190" h="5">[Page#]</text></pagefooter>
        <band height="5"><text w="190" h="5" font="mono" size="8" stretch="true">[file]</text></band>
        <summary height="5"><text w="190" h="5">конец</text></summary>
      </page></report>)"),
                   QStringLiteral("log"));
    QStringList lines;
    for (int i = 1; i <= 60; ++i)
        lines << QStringLiteral("строка %1").arg(i);
    // The report asks this handler for a name it needs; true means that v was filled. Any other
    // name is answered with false, so a misspelt one is still reported as an error.
    r.onGetValue = [&](const QString &name, Value &v) {
        if (name.compare(QLatin1String("file"), Qt::CaseInsensitive) != 0)
            return false;
        v = Value::fromText(lines.join('\n'));
        return true;
    };
    QVERIFY2(r.prepare(), qPrintable(r.errors().join('\n')));
    const double lh = lineHeightMm(FontSpec{QStringLiteral("mono"), 8});
    // 75 mm divided by the height of a line, cut to whole lines. With lines of 3 mm it would be 25
    // to a page, and 60 lines would take (60 + 24) / 25 = 3 pages. The real height comes from the
    // font on the machine, so it is measured and not written down.
    const int perPage = int(75 / lh);          // 100 - 10 - 10 - 5 mm for bands
    const int pagesExpected = (60 + perPage - 1) / perPage;
    QVERIFY(pagesExpected >= 2);
    // The summary needs 5 mm under the last lines. When these leave less than that, it moves to a
    // page of its own, which is the one added here; the 1e-6 absorbs rounding in the sum.
    QCOMPARE(r.pageCount(), pagesExpected + ((60 % perPage) * lh + 5 > 75 + 1e-6 ? 1 : 0));
    // Every line printed once, in order, over the pages.
    QStringList printed;
    // Each page holds its share as one text with line breaks. Splitting and joining them over the
    // pages gives the whole list back, so a line lost, doubled or moved at a break shows.
    for (const PreparedPage &p : r.pages())
        for (const PageItem &it : texts(p))
            if (it.text.startsWith(QStringLiteral("строка")))
                printed += it.text.split('\n');
    QCOMPARE(printed, lines);
    QVERIFY(findText(r.pages().last(), QStringLiteral("конец")));
}

// A table that runs onto the next sheet: a header that repeats comes again at the top
// of that sheet (under the page header), above the rows that continue there, also
// when it belongs to a band without dataset that holds the table as its detail; one
// that does not repeat prints once. The band after the table carries no header.
// Where a table's column header "Ф.И.О." stands on a sheet, top to bottom.
QVector<double> headerTops(const PreparedPage &p)
{
    QVector<double> tops;
    for (const PageItem &it : p.items)
        if (it.kind == PageItem::Text && it.text == QStringLiteral("Ф.И.О."))
            tops.append(it.rect.top());
    return tops;
}

void TestReport::repeatedTableHeader_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("repeats");
    // The rows of the first master, with the header %1 (if any) of their own.
    const QString rows = QStringLiteral(
        R"(<band dataset="mDetail" height="10" where="mDetail.&quot;NMR&quot; = 1">%1
             <text x="0" y="0" w="60" h="10">[mDetail."FIO"]</text>
           </band>)");
    // The place %1 takes the repeat attribute or nothing, so both headers are alike except for
    // that.
    const QString header = QStringLiteral(R"(<header height="8" %1><text x="0" y="0" w="60" h="8">Ф.И.О.</text></header>)");
    const QString repeated = header.arg(QStringLiteral("repeat=\"true\""));
    QTest::newRow("repeats") << rows.arg(repeated) << true;
    QTest::newRow("once") << rows.arg(header.arg(QString())) << false;
    // The outer band has no height, so it takes no room and all expected positions are those of
    // the first row of data. The header belongs to it and not to the table inside.
    QTest::newRow("around the table") << QStringLiteral("<band height=\"0\">%1%2</band>").arg(repeated, rows.arg(QString()))
                                      << true;
}

void TestReport::repeatedTableHeader()
{
    QFETCH(QString, table);
    QFETCH(bool, repeats);
    Report r;
    r.loadFromText(QStringLiteral(R"(<report><page size="8">
        <pageheader height="10"><text w="190" h="5">Лист [Page#]</text></pageheader>
        <title height="100"><text w="190" h="5">Заголовок</text></title>
        %1
        <band height="10"><text w="190" h="5">Итого</text></band>
        <pagefooter height="10"><text w="190" h="5">подвал</text></pagefooter>
      </page></report>)").arg(table),
                   QStringLiteral("table"));
    r.setDataset(QStringLiteral("mDetail"), &m_detail);
    QVERIFY2(r.prepare(), qPrintable(r.errors().join('\n')));
    // 257 mm for bands: the title, the header and 14 of the 30 rows on the first sheet.
    QCOMPARE(r.pageCount(), 2);
    // Margin 10, page header 10 and title 100 put the header at 120 and, with its 8 mm, the first
    // row at 128. This holds for all data rows, whether the header repeats or not.
    QCOMPARE(headerTops(r.pages()[0]), QVector<double>{120});
    QCOMPARE(findText(r.pages()[0], QStringLiteral("Работник 1"))->rect.top(), 128.0);
    // After the title and the header 149 mm are left, room for 14 rows of 10. Person 11 belongs to
    // the other master, so the 14th row is person 15.
    QVERIFY(findText(r.pages()[0], QStringLiteral("Работник 15")));
    QVERIFY(!findText(r.pages()[0], QStringLiteral("Работник 16")));
    const PreparedPage &p2 = r.pages()[1];
    QCOMPARE(headerTops(p2), repeats ? QVector<double>{20} : QVector<double>{});
    const double top = repeats ? 28 : 20;
    QVERIFY(findText(p2, QStringLiteral("Работник 16")));
    QCOMPARE(findText(p2, QStringLiteral("Работник 16"))->rect.top(), top);
    // Of the 30 rows 16 are left for this sheet. The band after the table follows them directly
    // and must not bring the header once more.
    QCOMPARE(findText(p2, QStringLiteral("Итого"))->rect.top(), top + 16 * 10);
}

// An empty table whose blank rows run onto the next sheet: the sheet starts with the
// repeated header, its texts whole, and the blank rows go on under it framed and empty.
void TestReport::repeatedHeaderOverBlankRows()
{
    // No record has NMR 99, so the table is empty although its dataset is not. The 30 blank rows
    // are as many as the real ones in repeatedTableHeader, so they break at the same place.
    Report r;
    r.loadFromText(QStringLiteral(R"(<report><page size="8">
        <pageheader height="10"><text w="190" h="5">Лист [Page#]</text></pageheader>
        <title height="100"><text w="190" h="5">Заголовок</text></title>
        <band dataset="mDetail" height="10" where="mDetail.&quot;NMR&quot; = 99" blankrows="30">
          <header height="8" repeat="true"><text x="0" y="0" w="60" h="8">Ф.И.О.</text></header>
          <text x="0" y="0" w="60" h="10" frame="all">[mDetail."FIO"]</text>
        </band>
        <band height="10"><text w="190" h="5">Итого</text></band>
        <pagefooter height="10"><text w="190" h="5">подвал</text></pagefooter>
      </page></report>)"),
                   QStringLiteral("blank"));
    r.setDataset(QStringLiteral("mDetail"), &m_detail);
    QVERIFY2(r.prepare(), qPrintable(r.errors().join('\n')));
    QCOMPARE(r.pageCount(), 2);
    // Blank rows are known by their cells: framed and 10 mm high, while the header is 8 mm and the
    // other texts 5. A cell with any text turns the result into -1, which cannot match the
    // expected count.
    const auto blankRows = [](const PreparedPage &p) {
        int rows = 0;
        for (const PageItem &it : p.items)
            if (it.kind == PageItem::Text && qFuzzyCompare(it.rect.height(), 10.0) && it.frame.any()) {
                if (!it.text.isEmpty())
                    return -1;
                ++rows;
            }
        return rows;
    };
    QCOMPARE(headerTops(r.pages()[0]), QVector<double>{120});
    QCOMPARE(headerTops(r.pages()[1]), QVector<double>{20});
    QCOMPARE(blankRows(r.pages()[0]) + blankRows(r.pages()[1]), 30);
    // 257 mm for bands: the title, the header and 14 rows on the first sheet.
    QCOMPARE(blankRows(r.pages()[0]), 14);
    // The header ends at 28 on the second sheet, and the 16 rows left from 30 come under it.
    QCOMPARE(findText(r.pages()[1], QStringLiteral("Итого"))->rect.top(), 28.0 + 16 * 10);
}

// The lines of a stretched text are measured at one resolution and drawn at the
// preview's or printer's: the last line's underscores and descenders must not be
// cut where the screen's line spacing rounds up.
void TestReport::stretchedTextDrawnWhole_data()
{
    QTest::addColumn<double>("dpi");
    QTest::newRow("72") << 72.0;
    QTest::newRow("96") << 96.0;
    QTest::newRow("115") << 115.0;
    QTest::newRow("120") << 120.0;
    QTest::newRow("150") << 150.0;
    QTest::newRow("300") << 300.0;
}

void TestReport::stretchedTextDrawnWhole()
{
    QFETCH(double, dpi);
    Report r;
    r.loadFromText(QStringLiteral(R"(<report><page>
        <band height="4"><text w="190" h="4" font="mono" size="8" bold="true" wrap="true" stretch="true">[file]</text></band>
      </page></report>)"),
                   QStringLiteral("log"));
    r.onGetValue = [&](const QString &name, Value &v) {
        if (name.compare(QLatin1String("file"), Qt::CaseInsensitive) != 0)
            return false;
        v = Value::fromText(QStringLiteral("Файл: /tmp/try-gui-lead/vertan/buffer/NO_NDFL2_7701_7701_7701234567770101001_20170301_AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEEEEEEEEEEEEEEEE_очень_длинное_имя_файла_для_проверки.xml"));
        return true;
    };
    QVERIFY2(r.prepare(), qPrintable(r.errors().join('\n')));
    PreparedPage page = r.pages().first();
    // The name has to wrap into at least two lines, or the case of a cut last line would not arise
    // at all.
    QVERIFY(texts(page).size() == 1 && texts(page).first().text.count('\n') >= 1);
    // Counts the dark pixels of the drawn page as a measure of what reached the paper. The rows
    // are read as QRgb, which needs an image of 32 bits a pixel.
    auto ink = [dpi](const PreparedPage &p) {
        const QImage img = renderPage(p, dpi);
        qint64 dark = 0;
        for (int y = 0; y < img.height(); ++y) {
            const QRgb *row = reinterpret_cast<const QRgb *>(img.constScanLine(y));
            for (int x = 0; x < img.width(); ++x)
                dark += qGray(row[x]) < 128;
        }
        return dark;
    };
    const qint64 drawn = ink(page);
    // The box is made 20 mm higher and the page drawn again. The text has no frame, so the count
    // can grow only by parts of letters that the first box cut off; equal counts mean that nothing
    // was cut.
    for (PageItem &it : page.items)
        it.rect.setHeight(it.rect.height() + 20);
    QCOMPARE(drawn, ink(page));
}

void TestReport::appendedPreparations()
{
    // Several templates in one set of pages: page numbers run on.
    Report r;
    // Printing N beside the page number shows which preparation made a page: the first must still
    // read 1 after N was set to 2, since its pages are finished.
    const QString one = QStringLiteral("<report><page><band height='5'><text w='50' h='5'>[N]-[Page#]</text></band></page></report>");
    r.loadFromText(one, QStringLiteral("a"));
    r.script().set(QStringLiteral("N"), 1);
    QVERIFY(r.prepare());
    r.loadFromText(one, QStringLiteral("b"));
    r.script().set(QStringLiteral("N"), 2);
    // With true the new pages are added to those there; without it prepare() starts over, as
    // masterDetailPages checks.
    QVERIFY(r.prepare(true));
    r.clearTemplate();
    QVERIFY(r.prepare(true));                   // an empty template adds nothing
    QCOMPARE(r.pageCount(), 2);
    QCOMPARE(texts(r.pages()[0]).at(0).text, QStringLiteral("1-1"));
    QCOMPARE(texts(r.pages()[1]).at(0).text, QStringLiteral("2-2"));
}

// A page whose visible expression is false gives no sheet at all, and the pages after
// it are numbered on; a name it cannot find is reported and leaves the page out.
void TestReport::pagesLeftOut_data()
{
    // The expression is put into an XML attribute, so its "<>" is written with entities.
    QTest::addColumn<QString>("visible");
    QTest::addColumn<QStringList>("sheets");
    QTest::addColumn<bool>("clean");
    QTest::newRow("shown") << "S &lt;&gt; ''" << QStringList{"a-1", "b-2", "c-3"} << true;
    QTest::newRow("left out") << "S = ''" << QStringList{"a-1", "c-2"} << true;
    // The name is not known, so prepare() must return false while the other two pages still come
    // out, numbered as if the page were not in the template.
    QTest::newRow("unknown name") << "NOSUCH = 1" << QStringList{"a-1", "c-2"} << false;
}

void TestReport::pagesLeftOut()
{
    QFETCH(QString, visible);
    QFETCH(QStringList, sheets);
    QFETCH(bool, clean);
    const QString tpl = QStringLiteral("<report><page><band height='5'><text w='50' h='5'>a-[Page#]</text></band></page>"
                                       "<page visible=\"%1\"><band height='5'><text w='50' h='5'>b-[Page#]</text></band></page>"
                                       "<page><band height='5'><text w='50' h='5'>c-[Page#]</text></band></page></report>")
                            .arg(visible);
    Report r;
    r.loadFromText(tpl, QStringLiteral("v"));
    r.script().set(QStringLiteral("S"), QStringLiteral("*"));
    // The result tells whether errors were met and not whether pages were made, so the sheets are
    // compared in either case.
    QCOMPARE(r.prepare(), clean);
    QStringList got;
    for (const PreparedPage &p : r.pages())
        got << texts(p).at(0).text;
    QCOMPARE(got, sheets);
}

// A list table of persons over mDetail (the rows of master N), each row followed by
// the masters as its detail; `blankrows` gives the table its header and blank rows
// when it has no row to print.
static const char *ListTable = R"(<report><scriptvar name="N" value="0"/>
  <page size="8">
    <band dataset="%1" height="6" where="%1.&quot;NMR&quot; = N" blankrows="%2">
      <header height="8"><text x="0" y="0" w="10" h="8" frame="all">№</text><text x="10" y="0" w="60" h="8" frame="all">Ф.И.О.</text></header>
      <text x="0" y="0" w="10" h="6" frame="all">[Line#]</text>
      <text x="10" y="0" w="60" h="6" frame="all" stretch="true">[%1."FIO"]</text>
      <boxes x="70" y="0" w="10" h="6" count="2" value="'12'"/>
      <line x1="0" y1="6" x2="80" y2="6"/>
      <band dataset="mMaster" height="5"><text x="10" y="0" w="60" h="5">деталь</text></band>
      <footer height="5"><text x="0" y="0" w="80" h="5">Итого: [Line#]</text></footer>
    </band>
    <summary height="5"><text x="0" y="0" w="80" h="5">конец</text></summary>
  </page></report>)";

void TestReport::emptyTableBlankRows_data()
{
    QTest::addColumn<QString>("dataset");
    QTest::addColumn<int>("master");
    QTest::addColumn<int>("blank");
    QTest::addColumn<QStringList>("rows");     // per printed row: number|name|box|box
    QTest::addColumn<QString>("footer");       // empty: none printed
    QTest::addColumn<double>("summaryTop");
    // A blank row is four empty cells, the number, the name and two boxes, which joined with "|"
    // leave three bars. Three such rows put the summary at 10 + 8 + 18 + 5 = 41; three real rows,
    // each with two details of 5 mm, at 10 + 8 + 48 + 5 = 71.
    const QStringList blank3(3, QStringLiteral("|||"));
    // Body from 10 mm: header 8, rows 6 each, footer 5.
    QTest::newRow("empty dataset") << "mEmpty" << 1 << 3 << blank3 << "Итого: 0" << 10.0 + 8 + 3 * 6 + 5;
    // The dataset has records but none with NMR 9, so whether the table is empty has to be decided
    // after the where condition and not by the dataset.
    QTest::newRow("no row passes where") << "mDetail" << 9 << 3 << blank3 << "Итого: 0" << 10.0 + 8 + 3 * 6 + 5;
    // With rows the table is as it always was: its rows, each with its details, and no filler.
    QTest::newRow("one master's rows") << "mDetail" << 2 << 3
                                       << QStringList{"1|Работник 11|1|2", "2|Работник 22|1|2", "3|Работник 33|1|2"}
                                       << "Итого: 3" << 10.0 + 8 + 3 * (6 + 2 * 5) + 5;
    // Without blankrows an empty table prints nothing at all.
    QTest::newRow("no blank rows asked") << "mEmpty" << 1 << 0 << QStringList() << QString() << 10.0;
}

void TestReport::emptyTableBlankRows()
{
    QFETCH(QString, dataset);
    QFETCH(int, master);
    QFETCH(int, blank);
    QFETCH(QStringList, rows);
    QFETCH(QString, footer);
    QFETCH(double, summaryTop);
    // It has the fields the template reads from its dataset, so the names resolve and the missing
    // rows are the one difference from mDetail.
    MemTable empty;
    empty.addField(QStringLiteral("NMR"), FieldType::Integer);
    empty.addField(QStringLiteral("FIO"), FieldType::String, 60);
    empty.open();
    Report r;
    // The first arg() replaces every %1 with the dataset's name and the second then puts the
    // number of blank rows in place of %2. The template gives N the value 0; setting it after
    // loading picks the master.
    r.loadFromText(QString::fromUtf8(ListTable).arg(dataset).arg(blank), QStringLiteral("blank"));
    r.setDataset(QStringLiteral("mMaster"), &m_master);
    r.setDataset(QStringLiteral("mDetail"), &m_detail);
    r.setDataset(QStringLiteral("mEmpty"), &empty);
    r.script().set(QStringLiteral("N"), master);
    QVERIFY2(r.prepare(), qPrintable(r.errors().join('\n')));
    QCOMPARE(r.pageCount(), 1);
    const PreparedPage &p = r.pages().at(0);
    // The table's rows: the texts of the 6 mm cells, by their top; each framed.
    QMap<double, QStringList> cells;
    int lines = 0, details = 0;
    for (const PageItem &it : p.items) {
        if (it.kind == PageItem::Line)
            ++lines;
        if (it.kind != PageItem::Text)
            continue;
        if (it.text == QStringLiteral("деталь"))
            ++details;
        // The height tells the cells of a row apart from the header at 8 mm and from details,
        // footer and summary at 5. The boxes are 6 mm high too and so count as the last two cells.
        if (qFuzzyCompare(it.rect.height(), 6.0)) {
            QVERIFY(it.frame.left && it.frame.top && it.frame.right && it.frame.bottom);
            cells[it.rect.top()] << it.text;
        }
    }
    QStringList got;
    for (const QStringList &c : std::as_const(cells))
        got << c.join(QLatin1Char('|'));
    QCOMPARE(got, rows);
    // The line belongs to the row's own objects, so a blank row must draw it just like a printed
    // one.
    QCOMPARE(lines, int(rows.size()));
    // Details follow printed rows only, never blank ones.
    QCOMPARE(details, 2 * int(std::count_if(rows.cbegin(), rows.cend(), [](const QString &r) { return !r.startsWith(QLatin1Char('|')); })));
    // Header above the rows, footer under them, the summary right after.
    const PageItem *head = findText(p, QStringLiteral("Ф.И.О."));
    // The header comes with rows of either kind; a table that prints no row must not leave a
    // header behind.
    QCOMPARE(head != nullptr, !rows.isEmpty());
    if (head) {
        // The name column starts 10 mm in from the margin of 10. With the header's 8 mm the first
        // row stands at 18.
        QCOMPARE(head->rect, QRectF(20, 10, 60, 8));
        QCOMPARE(cells.firstKey(), 18.0);
    }
    bool footed = false;
    for (const PageItem &it : p.items)
        footed = footed || (it.kind == PageItem::Text && it.text.startsWith(QStringLiteral("Итого")));
    QCOMPARE(footed, !footer.isEmpty());
    if (!footer.isEmpty())
        QVERIFY(findText(p, footer));
    const PageItem *end = findText(p, QStringLiteral("конец"));
    QVERIFY(end);
    QCOMPARE(end->rect.top(), summaryTop);
}

void TestReport::exportsWrittenAndReplaced()
{
    const QString folder = m_dir.filePath(QStringLiteral("temp"));
    Report r;
    const QString tpl = QStringLiteral("<report><page><band height='8'><text w='80' h='8' frame='all' bold='true'>[T]</text>"
                                       "<text x='100' w='50' h='8' align='right'>второй</text></band></page>"
                                       "<page orientation='landscape'><band height='8'><text w='80' h='8'>лист два</text></band></page></report>");
    // Both runs write to the same folder under the same names, so the second has to replace the
    // files of the first.
    for (const char *word : {"первое", "заменено"}) {
        r.loadFromText(tpl, QStringLiteral("x"));
        r.script().set(QStringLiteral("T"), QString::fromUtf8(word));
        QVERIFY(r.prepare());
        for (ExportKind k : {ExportKind::Pdf, ExportKind::Xlsx, ExportKind::Odt}) {
            const QString path = exportToFolder(r.pages(), k, folder);
            QCOMPARE(QFileInfo(path).absolutePath(), QDir(folder).absolutePath());
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // The first bytes show the real format: a PDF names itself, and XLSX and ODT are zip
            // archives, which begin with "PK" and the bytes 3 and 4.
            const QByteArray head = f.read(4);
            if (k == ExportKind::Pdf)
                QCOMPARE(head, QByteArray("%PDF"));
            else
                QCOMPARE(head, QByteArray("PK\x03\x04"));
        }
        // The texts of this run are in the files, not those of the run before.
        const QByteArray strings = zipEntry(QDir(folder).filePath("report.xlsx"), "xl/sharedStrings.xml");
        const QByteArray content = zipEntry(QDir(folder).filePath("report.odt"), "content.xml");
        // The texts inside the archives are compared where zip files can be read on this machine;
        // the checks of the first bytes and of the PDF do not depend on it.
        if (zipReadable()) {
            QVERIFY(strings.contains(word));
            QVERIFY(strings.contains("лист два"));
            QVERIFY(content.contains(word));
            QVERIFY(content.contains("второй"));
        }
        QProcess pt;
        pt.start(QStringLiteral("pdftotext"), {QDir(folder).filePath("report.pdf"), QStringLiteral("-")});
        QVERIFY(pt.waitForFinished(20000));
        const QString pdfText = QString::fromUtf8(pt.readAllStandardOutput());
        QVERIFY(pdfText.contains(QString::fromUtf8(word)));
        QVERIFY(pdfText.contains(QStringLiteral("лист два")));
    }
    // Two runs of three exports leave three files: no numbered copies and no temporary files
    // beside them.
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 3);
    // A folder that cannot be written is an error, not a silent success.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             exportToFolder(r.pages(), ExportKind::Pdf, QStringLiteral("/proc/no/such/folder")));
}

// Each mistake stands on a line of its own, counted from 1 in the text given, and the message must
// contain the offending piece, so that an error about something else on that line does not pass.
void TestReport::badTemplate_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("message");
    QTest::newRow("not well-formed") << QByteArray("<report>\n<page>\n<band height='5'>\n</page>\n</report>\n") << 4
                                     << "файл поврежден: закрывающий тег не соответствует открывающему";
    QTest::newRow("unknown element") << QByteArray("<report>\n<page>\n\n<bnad/>\n</page>\n</report>\n") << 4 << "<bnad>";
    QTest::newRow("unknown attribute") << QByteArray("<report>\n<page>\n<band hieght='5'/>\n</page>\n</report>\n") << 3
                                       << "hieght";
    QTest::newRow("bad expression") << QByteArray("<report>\n<page>\n<band height='5'>\n<text w='5' h='5'>[1 +]</text>\n"
                                                  "</band>\n</page>\n</report>\n")
                                    << 4 << "[1 +]";
    QTest::newRow("bad number") << QByteArray("<report>\n<page width='A4'>\n</page>\n</report>\n") << 2 << "width";
    QTest::newRow("unclosed bracket") << QByteArray("<report><page><band height='5'>\n\n<text>[Page#</text></band></page></report>")
                                      << 3 << "]";
    QTest::newRow("no page") << QByteArray("<report>\n</report>\n") << 2 << "page";
}

void TestReport::badTemplate()
{
    QFETCH(QByteArray, xml);
    QFETCH(int, line);
    QFETCH(QString, message);
    const QString path = writeFile(m_dir.path(), QStringLiteral("p_bad.xml"), xml);
    Report r;
    // A good template is loaded first, so that the checks at the end can tell whether a failed
    // load leaves it in place.
    r.loadFromText(QString::fromUtf8(MasterDetail), QStringLiteral("md"));
    try {
        r.loadFromFile(path);
        QFAIL("a bad template was accepted");
    } catch (const TemplateError &e) {
        QCOMPARE(e.file(), path);
        QCOMPARE(e.line(), line);
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        QVERIFY(e.text().startsWith(path + QStringLiteral(", строка %1: ").arg(line)));
    }
    // Nothing of the earlier template is left: the preview stays empty.
    QVERIFY(!r.hasTemplate());
    // Preparing without a template is no error: it succeeds and makes no pages.
    QVERIFY(r.prepare());
    QCOMPARE(r.pageCount(), 0);
}

void TestReport::runtimeErrorsNameTheLine()
{
    Report r;
    r.loadFromText(QStringLiteral("<report>\n<page>\n<band height='5'>\n<text w='50' h='5'>[NOSUCH]</text>\n"
                                  "<text y='5' w='50' h='5'>[mNone.\"X\"]</text>\n<text y='5' w='50' h='5'>[mMaster.\"NOFIELD\"]</text>\n"
                                  "<text y='10' w='50' h='5'>ok</text>\n</band>\n</page>\n</report>"),
                   QStringLiteral("p_err.xml"));
    r.setDataset(QStringLiteral("mMaster"), &m_master);
    QVERIFY(!r.prepare());
    const QStringList e = r.errors();
    // One error for each of the three texts, in the order they stand, so the first one does not
    // stop the preparation.
    QCOMPARE(e.size(), 3);
    QVERIFY(e[0].startsWith(QStringLiteral("p_err.xml, строка 4: ")) && e[0].contains("NOSUCH"));
    QVERIFY(e[1].contains(QStringLiteral("строка 5")) && e[1].contains("mNone"));
    QVERIFY(e[2].contains(QStringLiteral("строка 6")) && e[2].contains("NOFIELD"));
    // The rest of the page is still printed.
    QCOMPARE(r.pageCount(), 1);
    QVERIFY(findText(r.pages()[0], QStringLiteral("ok")));
}

namespace {

// A template folder with its shared pages: "head" (a variable, a page reading the
// including template's variable, and a nested include of "tail") and "tail".
QString writeIncludeFolder(const QString &root)
{
    const QString dir = QDir(root).filePath(QStringLiteral("inc"));
    QDir().mkpath(dir + QStringLiteral("/pages"));
    writeFile(dir, QStringLiteral("pages/head.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<pages>\n<variable name='HEADV' value=\"'из страниц'\"/>\n"
              "<page><title height='6'><text w='80' h='5'>Таблица [NUM] [HEADV]</text></title></page>\n"
              "<include pages='tail'/>\n</pages>\n");
    writeFile(dir, QStringLiteral("pages/tail.xml"),
              "<pages>\n<page>\n<title height='6'>\n<text w='80' h='5'>хвост</text>\n"
              "<text y='6' w='80' h='5'>[NOSUCH]</text>\n</title>\n</page>\n</pages>\n");
    return dir;
}

}

// Shared page files take the place of their <include> among the pages, nested ones
// too, read the including template's variables, and a mistake in one is reported
// with that file's name and line.
void TestReport::includedPages()
{
    const QString dir = writeIncludeFolder(m_dir.path());
    // The variable NUM is declared here and read in head.xml, while HEADV is declared there, so
    // both have to be known when the shared page is printed.
    const QString path = writeFile(dir, QStringLiteral("p_inc.xml"),
                                   "<report>\n<variable name='NUM' value=\"'7'\"/>\n"
                                   "<page><title height='6'><text w='80' h='5'>титул</text></title></page>\n"
                                   "<include pages='head'/>\n"
                                   "<page><title height='6'><text w='80' h='5'>конец</text></title></page>\n</report>\n");
    Report r;
    r.loadFromFile(path);
    QVERIFY(!r.prepare());
    // The order is the title page, the page of head, the page of tail that head includes after it,
    // and the closing page: four sheets.
    QCOMPARE(r.pageCount(), 4);
    QVERIFY(findText(r.pages()[0], QStringLiteral("титул")));
    QVERIFY(findText(r.pages()[1], QStringLiteral("Таблица 7 из страниц")));
    QVERIFY(findText(r.pages()[2], QStringLiteral("хвост")));
    QVERIFY(findText(r.pages()[3], QStringLiteral("конец")));
    QCOMPARE(r.errors().size(), 1);
    QVERIFY2(r.errors()[0].startsWith(QDir(dir).filePath(QStringLiteral("pages/tail.xml")) + QStringLiteral(", строка 5: ")),
             qPrintable(r.errors()[0]));
}

void TestReport::badInclude_data()
{
    QTest::addColumn<QByteArray>("page");      // the shared page file "loop"
    QTest::addColumn<QByteArray>("include");   // the template's include
    QTest::addColumn<QString>("file");         // the file the refusal names
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("message");
    const QByteArray loop = "<pages>\n<include pages='loop'/>\n</pages>\n";
    // A name with a path in it is refused for its characters before any file is looked for, so
    // shared pages come from the folder "pages" alone.
    QTest::newRow("folder outside") << loop << QByteArray("<include pages='../p_x'/>") << "p_bad.xml" << 3 << "только буквы";
    QTest::newRow("missing") << loop << QByteArray("<include pages='nosuch'/>") << "p_bad.xml" << 3 << "не открываются";
    QTest::newRow("no name") << loop << QByteArray("<include/>") << "p_bad.xml" << 3 << "pages";
    QTest::newRow("includes itself") << loop << QByteArray("<include pages='loop'/>") << "pages/loop.xml" << 2 << "сами себя";
    QTest::newRow("bad page in it") << QByteArray("<pages>\n<page>\n<boxes/>\n</page>\n</pages>\n")
                                     << QByteArray("<include pages='loop'/>") << "pages/loop.xml" << 3 << "boxes";
    QTest::newRow("report root") << QByteArray("<report>\n</report>\n") << QByteArray("<include pages='loop'/>") << "pages/loop.xml"
                                 << 1 << "<pages>";
}

void TestReport::badInclude()
{
    QFETCH(QByteArray, page);
    QFETCH(QByteArray, include);
    QFETCH(QString, file);
    QFETCH(int, line);
    QFETCH(QString, message);
    const QString dir = QDir(m_dir.path()).filePath(QStringLiteral("badinc"));
    QDir().mkpath(dir + QStringLiteral("/pages"));
    writeFile(dir, QStringLiteral("pages/loop.xml"), page);
    // The include stands on the third line, which is the line expected when the mistake lies in
    // the template itself.
    const QString path = writeFile(dir, QStringLiteral("p_bad.xml"),
                                   "<report>\n<page><title height='6'/></page>\n" + include + "\n</report>\n");
    Report r;
    try {
        r.loadFromFile(path);
        QFAIL("a bad include was accepted");
    } catch (const TemplateError &e) {
        QCOMPARE(e.file(), QDir(dir).filePath(file));
        QCOMPARE(e.line(), line);
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
    QVERIFY(!r.hasTemplate());
}

void TestReport::previewNavigation()
{
    Report r;
    r.loadFromText(QString::fromUtf8(MasterDetail), QStringLiteral("md"));
    r.setDataset(QStringLiteral("mMaster"), &m_master);
    r.setDataset(QStringLiteral("mDetail"), &m_detail);
    QVERIFY(r.prepare());
    PreviewWidget w;
    w.resize(800, 600);
    w.show();
    // The window is waited for, so that it has its real size before a zoom is worked out from it.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The widget gets the address of the report's own pages, so the report must outlive it; r is
    // declared first and therefore destroyed last.
    w.setPages(&r.pages());
    QCOMPARE(w.currentPage(), 1);
    w.lastPage();
    QCOMPARE(w.currentPage(), 2);
    w.priorPage();
    QCOMPARE(w.currentPage(), 1);
    // A zoom below the range is raised to the smallest one allowed and not refused.
    w.setZoom(0.1);
    QCOMPARE(w.zoom(), PreviewWidget::MinZoom);
    w.zoomToWholePage();
    QVERIFY(w.zoom() < 1.0);
    QCOMPARE(w.zoomMode(), PreviewWidget::ZoomMode::WholePage);
    // The page image is drawn: something dark on white where the title stands.
    const QImage img = renderPage(r.pages()[0], 96);
    // The title's box begins at 10 and 22 mm, which at 96 dots an inch is about pixel 38 and 83. A
    // patch of 150 by 20 pixels from there covers the start of the text, and one dark pixel is
    // enough.
    const QRect title(QPointF(10 * 96 / 25.4, 22 * 96 / 25.4).toPoint(), QSize(150, 20));
    bool ink = false;
    for (int y = title.top(); y < title.bottom() && !ink; ++y)
        for (int x = title.left(); x < title.right() && !ink; ++x)
            ink = qGray(img.pixel(x, y)) < 100;
    QVERIFY(ink);
}

// The texts' frames are drawn together as a table's long lines: every framed edge of
// every cell still shows, an edge without a frame stays blank, and a slanted line is
// drawn as it stands.
void TestReport::framesDrawnOnEveryEdge()
{
    PreparedPage page;
    // Builds the page by hand, without a template, so that the edges drawn depend on the frames
    // given here and on nothing else.
    auto cell = [&](double x, double y, double w, double h, FrameSpec f, const QString &text = {}) {
        PageItem it;
        it.rect = QRectF(x, y, w, h);
        it.frame = f;
        it.text = text;
        page.items.append(it);
    };
    // The four flags are left, top, right and bottom, followed by the width of the line in
    // millimetres.
    const FrameSpec all{true, true, true, true, 0.2}, bottom{false, false, false, true, 0.2};
    // The columns touch: 10 + 8 = 18, 18 + 22 = 40, 40 + 35 = 75. Neighbouring cells therefore
    // share an edge, which is the case where joined lines could leave one out.
    const double colX[] = {10, 18, 40, 75};
    const double colW[] = {8, 22, 35, 20};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            cell(colX[c], 20 + r * 5, colW[c], 5, all, c == 0 ? QString::number(r + 1) : QString());
    for (int c = 0; c < 4; ++c)
        cell(colX[c], 50, colW[c], 5, bottom);
    PageItem slant;
    slant.kind = PageItem::Line;
    slant.line = QLineF(10, 70, 60, 90);
    page.items.append(slant);

    const double k = 10;                    // 254 dpi: ten pixels a millimetre
    const QImage img = renderPage(page, 254);
    // Looks at 5 by 5 pixels, 0.2 mm to each side, so a thin line is found even when rounding
    // moves it by a pixel.
    auto inked = [&](double xmm, double ymm) {
        const QPoint c = QPointF(xmm * k, ymm * k).toPoint();
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (qGray(img.pixel(c.x() + dx, c.y() + dy)) < 100)
                    return true;
        return false;
    };
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
            const double x = colX[c], y = 20 + r * 5, w = colW[c], h = 5;
            const QString at = QStringLiteral("row %1, column %2").arg(r + 1).arg(c + 1);
            QVERIFY2(inked(x, y + h / 2), qPrintable(at + QStringLiteral(" left")));
            QVERIFY2(inked(x + w, y + h / 2), qPrintable(at + QStringLiteral(" right")));
            // The point lies at three quarters of the width, away from the row number printed in
            // the first column, whose ink could pass for the edge.
            QVERIFY2(inked(x + w * 0.75, y), qPrintable(at + QStringLiteral(" top")));
            QVERIFY2(inked(x + w * 0.75, y + h), qPrintable(at + QStringLiteral(" bottom")));
        }
    for (int c = 0; c < 4; ++c) {
        QVERIFY(inked(colX[c] + colW[c] / 2, 55));
        // This row has a frame at the bottom alone, so its top at 50 and its left side must stay
        // white; a joined line drawn too far would show there.
        QVERIFY(!inked(colX[c] + colW[c] / 2, 50));
        QVERIFY(!inked(colX[c], 52.5));
    }
    // The middle of the line from (10, 70) to (60, 90) is (35, 80). At (35, 70) there would be ink
    // if the line were drawn level.
    QVERIFY(inked(35, 80));
    QVERIFY(!inked(35, 70));
}

void TestReport::textFitsItsBox_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("w");
    QTest::addColumn<double>("h");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<bool>("fits");
    QTest::newRow("short line") << "Код" << 20.0 << 5.0 << false << true;
    QTest::newRow("line past the right edge") << "Номер контактного телефона" << 20.0 << 5.0 << false << false;
    QTest::newRow("wrapped in two lines") << "Номер контактного телефона" << 40.0 << 9.0 << true << true;
    // The same text and width as in the row above, which fits at 9 mm; two lines do not go into 4
    // mm.
    QTest::newRow("wrapped below the bottom") << "Номер контактного телефона" << 40.0 << 4.0 << true << false;
    // Wrapping breaks between words, so a single long word still runs out at the side although the
    // box is high enough.
    QTest::newRow("a word wider than the box") << "Ф.И.О.работника-совместителя" << 15.0 << 30.0 << true << false;
    // A line break in the text counts without wrapping too: two lines of 9 points need more than 6
    // mm, and the box has 4.
    QTest::newRow("two lines of their own") << "1\n2" << 20.0 << 4.0 << false << false;
    QTest::newRow("empty") << "" << 1.0 << 1.0 << false << true;
}

void TestReport::textFitsItsBox()
{
    QFETCH(QString, text);
    QFETCH(double, w);
    QFETCH(double, h);
    QFETCH(bool, wrap);
    QFETCH(bool, fits);
    PageItem it;
    // Where the box lies plays no part; its width and height and the font decide.
    it.rect = QRectF(10, 10, w, h);
    it.text = text;
    it.font.size = 9;
    it.wrap = wrap;
    QCOMPARE(textFits(it), fits);
}

// A shrinking text keeps its size when it fits, takes a smaller font (wrapped when it
// wraps) when it does not, and stops at 4 points.
void TestReport::shrinkingTextStaysInItsBox_data()
{
    QTest::addColumn<QString>("attrs");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("size");   // "same", "smaller" or "floor"
    QTest::addColumn<bool>("fits");
    QTest::newRow("fits as it is") << R"(w="40" h="5")" << "1 234,56" << "same" << true;
    QTest::newRow("amount wider than its cell") << R"(w="19" h="5")" << "999 999 999 999,99" << "smaller" << true;
    QTest::newRow("long name wrapped in two lines") << R"(w="52" h="5" wrap="true")"
                                                   << "Шереметьевская-Жемчужникова Шахмаржанушка Шахмаржановна"
                                                   << "smaller" << true;
    // Sixty wide letters cannot go into 10 mm even at 4 points. The size must stop there and the
    // text still count as too long, so that the overrun is not hidden.
    QTest::newRow("too long even at the floor") << R"(w="10" h="4")" << QString(60, QChar(0x0416)) << "floor" << false;
    // The same text and box as the amount above, so shrinking alone makes the difference.
    QTest::newRow("without shrink") << R"(w="19" h="5" shrink="false")" << "999 999 999 999,99" << "same" << false;
}

void TestReport::shrinkingTextStaysInItsBox()
{
    QFETCH(QString, attrs);
    QFETCH(QString, text);
    QFETCH(QString, size);
    QFETCH(bool, fits);
    Report r;
    // A row that sets shrink itself gets no second one, since an attribute given twice is not
    // well-formed XML.
    const QString shrink = attrs.contains(QLatin1String("shrink")) ? QString() : QStringLiteral(R"( shrink="true")");
    r.loadFromText(QStringLiteral(R"(<report><page><title height="20"><text x="0" y="0" %1%2 size="8">%3</text></title></page></report>)")
                       .arg(attrs, shrink, text.toHtmlEscaped()),
                   QStringLiteral("shrink"));
    QVERIFY2(r.prepare(), qPrintable(r.errors().join('\n')));
    // Found by its full text, so shrinking must not shorten the text or write line breaks into it.
    const PageItem *it = findText(r.pages().first(), text);
    QVERIFY(it);
    // Measured in the font the report settled on, not in the 8 points of the template.
    QCOMPARE(textFits(*it), fits);
    if (size == QLatin1String("same"))
        QCOMPARE(it->font.size, 8.0);
    else if (size == QLatin1String("floor"))
        QCOMPARE(it->font.size, 4.0);
    else
        QVERIFY(it->font.size < 8.0 && it->font.size > 4.0);
}

namespace {

// Evaluates texts that read nothing.
struct NoValues : EvalContext {
    // The texts passed here are constant and ask for no value. Should one do so after all, the
    // exception names what it asked for and the test fails instead of measuring a wrong text.
    Value name(const QString &n) override { throw ExprError(n); }
    Value field(const QString &d, const QString &f) override { throw ExprError(d + f); }
};

// Texts that read a value are left out, since their width is not known from the template. The
// pointers lead into the template's own lists, so the template must outlive the result.
void collectTexts(const QVector<ObjectDef> &objects, QList<const ObjectDef *> &out)
{
    for (const ObjectDef &o : objects)
        if (o.kind == ObjectDef::Text && o.text.isConstant())
            out << &o;
}

// A page without a header or footer has a null band here, which gives nothing. Header and footer
// of a band are plain lists of objects, while its details are bands and are followed down to any
// depth.
void collectTexts(const BandP &b, QList<const ObjectDef *> &out)
{
    if (!b)
        return;
    collectTexts(b->objects, out);
    collectTexts(b->header, out);
    collectTexts(b->footer, out);
    for (const BandP &d : b->details)
        collectTexts(d, out);
}

} // namespace

// Every printed form's own captions stay inside their boxes in the font that prints
// them: a caption running out of its box overlaps the value or column beside it.
void TestReport::templateLabelsFitTheirBoxes_data()
{
    QTest::addColumn<QString>("path");
    for (const char *folder : {"reports", "forms"}) {
        // The folders are those of the source tree, fixed when the test is built, so a form added
        // there is checked without a change here. The name of the file becomes the name of the
        // row.
        const QDir dir(QStringLiteral(VERTAN_SOURCE_DIR "/") + QLatin1String(folder));
        for (const QString &f : dir.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name))
            QTest::newRow(qPrintable(QLatin1String(folder) + '/' + f)) << dir.filePath(f);
    }
}

void TestReport::templateLabelsFitTheirBoxes()
{
    QFETCH(QString, path);
    // The template is loaded but not prepared, so no dataset or variable is needed to measure its
    // captions.
    const TemplateDef def = loadTemplateFile(path);
    QList<const ObjectDef *> texts;
    for (const PageDef &page : def.pages) {
        collectTexts(page.objects, texts);
        collectTexts(page.pageHeader, texts);
        collectTexts(page.pageFooter, texts);
        for (const BandP &b : page.bands)
            collectTexts(b, texts);
    }
    // A form without any constant text would pass the loop below unmeasured, so it counts as a
    // failure.
    QVERIFY(!texts.isEmpty());
    QStringList over;
    NoValues none;
    for (const ObjectDef *o : texts) {
        PageItem it;
        // The position is still that within the band, which does no harm, as only the size is
        // measured.
        it.rect = QRectF(o->x, o->y, o->w, o->h);
        it.text = o->text.evaluate(none);
        it.font = o->font;
        it.halign = o->halign;
        it.wrap = o->wrap || o->stretch;
        // A stretched text grows downwards as far as it needs, so its height is made ample and
        // only a word wider than the box can fail.
        if (o->stretch)
            it.rect.setHeight(1000);
        if (!textFits(it))
            over << QStringLiteral("строка %1: %2").arg(o->line).arg(it.text.left(40));
    }
    // Each overrun is written out with its line in the template before the test fails, so one run
    // shows them all.
    for (const QString &o : over)
        qWarning("%s", qPrintable(o));
    QVERIFY2(over.isEmpty(), qPrintable(QStringLiteral("%1 captions overrun their boxes").arg(over.size())));
}

namespace {

// The kind and size of a column of the database: characters of a text, decimals of a
// number.
struct ColumnKind {
    // Unknown marks an entry that was just made and has no declaration yet; schemaColumns fills it
    // with the first one it meets.
    FieldType type = FieldType::Unknown;
    int size = 0;
    bool name = false;         // a person's name part (the domain of names)
};

// Every column and procedure value the schema declares, by name: the widest text of
// that name, else its number or date kind.
QHash<QString, ColumnKind> schemaColumns()
{
    // Reads the SQL text of the schema and needs no database. All domains are gathered before the
    // first column is looked at, so a column may use a domain that another file declares.
    QHash<QString, ColumnKind> out;
    QHash<QString, int> domains;
    const QDir dir(QStringLiteral(VERTAN_SOURCE_DIR "/db/schema"));
    // Takes domains of text types alone; others stay out of the table, and columns of such a
    // domain are passed over below.
    const QRegularExpression domain(QStringLiteral("CREATE DOMAIN (\\w+) AS (?:VAR)?CHAR\\((\\d+)\\)"));
    // The groups are the name, the type, the number in brackets and the number after the comma:
    // "AMT NUMERIC(18,2)" gives AMT, NUMERIC, 18 and 2. The name must follow a blank, a bracket, a
    // comma or the start, so the tail of a longer word is not taken for one.
    const QRegularExpression column(QStringLiteral("(?:^|[\\s(,])([A-Z][A-Z0-9_]*)\\s+(VARCHAR|CHAR|NUMERIC|DECIMAL|DATE|TIMESTAMP|INTEGER|"
                                                   "SMALLINT|BIGINT|DOUBLE PRECISION|FLOAT|D_\\w+)\\b(?:\\((\\d+)(?:,\\s*(\\d+))?\\))?"));
    QStringList texts;
    for (const QString &f : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(f));
        if (file.open(QIODevice::ReadOnly))
            texts << QString::fromUtf8(file.readAll());
    }
    for (const QString &t : texts)
        for (auto m = domain.globalMatch(t); m.hasNext();) {
            const auto d = m.next();
            domains.insert(d.captured(1), d.captured(2).toInt());
        }
    for (const QString &t : texts)
        for (auto m = column.globalMatch(t); m.hasNext();) {
            const auto c = m.next();
            const QString type = c.captured(2);
            ColumnKind k;
            if (type.startsWith(QLatin1String("D_"))) {
                if (!domains.contains(type))
                    continue;
                k = {FieldType::String, domains.value(type), type == QLatin1String("D_FIO")};
            } else if (type.endsWith(QLatin1String("CHAR"))) {
                k = {FieldType::String, c.captured(3).toInt()};
            } else if (type == QLatin1String("NUMERIC") || type == QLatin1String("DECIMAL")) {
                // The decimals are the second number. When it is not given, the captured text is
                // empty and toInt() gives 0, a whole number.
                k = {FieldType::Decimal, c.captured(4).toInt()};
            } else if (type == QLatin1String("DATE") || type == QLatin1String("TIMESTAMP")) {
                k = {FieldType::Date};
            } else if (type.endsWith(QLatin1String("INT")) || type == QLatin1String("INTEGER")) {
                // By their ending this takes SMALLINT and BIGINT together with INTEGER.
                k = {FieldType::Integer};
            } else {
                // What is left is DOUBLE PRECISION and FLOAT, which declare no decimals; they are
                // treated as amounts with two.
                k = {FieldType::Decimal, 2};
            }
            // The same name may be declared in several places. A text replaces a number or date,
            // and a longer text a shorter one; otherwise the first stays. VARCHAR(40), then
            // INTEGER, then VARCHAR(60) ends as a text of 60.
            ColumnKind &was = out[c.captured(1)];
            if (was.type == FieldType::Unknown || (k.type == FieldType::String && (was.type != FieldType::String || k.size > was.size)))
                was = k;
        }
    return out;
}

// `text` repeated to n characters, without a blank at its end.
QString filledTo(const QString &text, int n)
{
    // The text must not be empty, as its size divides n. One repetition more than the whole ones
    // is enough to cut from: ten characters to fill 25 are repeated 25 / 10 + 1 = 3 times and cut
    // at 25. Trimming can make the result shorter than n.
    return text.repeated(n / int(text.size()) + 1).left(n).trimmed();
}

// The longest value a card takes into a column of that kind: a part of the longest
// name, a text as long as its column, an amount of nine-digit roubles.
QVariant longestOf(const ColumnKind &k)
{
    switch (k.type) {
    case FieldType::String:
        return k.name ? filledTo(QStringLiteral("Константинопольская-Берг-Елизавета-Александра"), k.size)
                      : filledTo(QStringLiteral("Широкошумные Дубравы Константинопольской "), k.size);
    // With two decimals the scale is 100 and the units are 999999999 * 100 + 99, which reads 999
    // 999 999,99. The product fits a qint64 up to nine decimals.
    case FieldType::Decimal: {
        qint64 scale = 1;
        for (int i = 0; i < k.size; ++i)
            scale *= 10;
        return QVariant::fromValue(Decimal(999999999 * scale + scale - 1, k.size));
    }
    // Day and month both have two digits, so the printed date has its full length.
    case FieldType::Date: return QDate(2099, 12, 28);
    default: return 99999;
    }
}

// Type and size are what MemTable::addField() takes and the value is what setValue() puts into the
// field, so one entry describes a whole column of the made-up dataset.
struct Longest {
    FieldType type;
    int size;
    QVariant value;
};

// The longest value of a field a template reads: a column's; a display field of a
// column ("T61P06_G" an amount, "T60P08_P" a date, "OKVED_X" a code, as shown) the
// column's value as the data module writes it; a whole name the data module makes of
// its three parts ("FIO_G") as long as the three; another field it computes (a total
// of amounts, a count) is left empty here: the families' print tests fill those.
Longest longestField(const QString &name, const QHash<QString, ColumnKind> &columns)
{
    // The exact name is tried first, so a column whose own name has an underscore is taken as
    // declared and not as the display field of another.
    if (columns.contains(name)) {
        const ColumnKind k = columns.value(name);
        return {k.type, k.type == FieldType::String || k.type == FieldType::Decimal ? k.size : 0, longestOf(k)};
    }
    // Drops the part after the last underscore: "T61P06_G" gives "T61P06". A name without an
    // underscore gives an empty base, which cannot match a column.
    const QString base = name.section(QLatin1Char('_'), 0, -2);
    QString shown;
    if (!base.isEmpty() && columns.contains(base)) {
        const ColumnKind k = columns.value(base);
        const QVariant v = longestOf(k);
        // A display field holds finished text, so the longest value is written out here: a date as
        // 28.12.2099, an amount with its groups and two decimals, anything else as it stands.
        shown = k.type == FieldType::Date      ? v.toDate().toString(QStringLiteral("dd.MM.yyyy"))
                : k.type == FieldType::Decimal ? formatValue(Value::fromVariant(v), QStringLiteral("# ##0.00"))
                                               : v.toString();
    } else if (name.contains(QLatin1String("FIO"))) {
        // Three name parts of 25 characters with two blanks between them make 77.
        shown = filledTo(QStringLiteral("Константинопольская-Берг Елизавета-Александра Владиславовна "), 3 * 25 + 2);
    } else {
        return {FieldType::Decimal, 2, QVariant()};
    }
    // The field is made just as long as the text it has to hold, since the text was built here and
    // no column declares its length.
    return {FieldType::String, int(shown.size()), shown};
}

} // namespace

void TestReport::longestValuesStayInTheirCells_data()
{
    QTest::addColumn<QString>("path");
    const QDir dir(QStringLiteral(VERTAN_SOURCE_DIR "/reports"));
    for (const QString &f : dir.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name))
        QTest::newRow(qPrintable(f)) << dir.filePath(f);
}

// Every printed form over datasets whose every field holds the longest value its
// column takes (two rows each): each text is drawn inside its cell.
void TestReport::longestValuesStayInTheirCells()
{
    QFETCH(QString, path);
    // Static, so the schema files are read once and not again for each form.
    static const QHash<QString, ColumnKind> columns = schemaColumns();
    QVERIFY(columns.value(QStringLiteral("FM")).name);
    // The datasets and fields the template and the pages it includes read.
    QString source;
    // A list of files still to read: each one adds the pages it includes, so nested includes are
    // reached as well. All of them are looked up in the folder "pages" beside the form.
    QStringList files{path};
    while (!files.isEmpty()) {
        QFile f(files.takeFirst());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        source += text;
        const QRegularExpression include(QStringLiteral("<include pages=\"([\\w-]+)\""));
        for (auto m = include.globalMatch(text); m.hasNext();)
            files << QFileInfo(path).dir().filePath(QStringLiteral("pages/") + m.next().captured(1) + QStringLiteral(".xml"));
    }
    QMap<QString, QSet<QString>> used;
    // Finds references such as mDetail."FIO", with the quotes written plainly or as entities,
    // since both forms occur in XML text.
    const QRegularExpression field(QStringLiteral("(\\w+)\\.(?:&quot;|\")(\\w+)(?:&quot;|\")"));
    for (auto m = field.globalMatch(source); m.hasNext();) {
        const auto f = m.next();
        used[f.captured(1)].insert(f.captured(2));
    }
    // A band may name a dataset none of whose fields is printed. The bare lookup makes an empty
    // entry for it, so that it gets its table and its rows all the same.
    const QRegularExpression band(QStringLiteral("dataset=\"(\\w+)\""));
    for (auto m = band.globalMatch(source); m.hasNext();)
        used[m.next().captured(1)];
    QVERIFY(!used.isEmpty());

    Report r;
    r.loadFromFile(path);
    // The report is given plain pointers, so the tables are kept here until it has been prepared.
    // Moving a unique_ptr into the vector leaves the table itself where it is.
    std::vector<std::unique_ptr<MemTable>> tables;
    for (auto d = used.cbegin(); d != used.cend(); ++d) {
        auto t = std::make_unique<MemTable>();
        QHash<QString, Longest> values;
        for (const QString &name : d.value()) {
            const Longest v = longestField(name, columns);
            values.insert(name, v);
            // The fields are declared before the table is opened, in the same order of steps as in
            // initTestCase.
            t->addField(name, v.type, v.size);
        }
        t->open();
        // With two rows a detail band prints more than once, so a cell is also tried below another
        // row.
        for (int row = 0; row < 2; ++row) {
            t->append();
            for (auto v = values.cbegin(); v != values.cend(); ++v)
                t->setValue(v.key(), v.value().value);
            t->post();
        }
        r.setDataset(d.key(), t.get());
        tables.push_back(std::move(t));
    }
    // The result is not checked: no script variables are set here, and a name that is not found is
    // an error that still leaves the other texts printed. The count of pages makes sure that there
    // is something to measure.
    r.prepare();
    QVERIFY(r.pageCount() > 0);
    // Measures the finished pages, after shrinking, wrapping and stretching have done their part,
    // and not the boxes of the template.
    const QStringList over = testkit::overflowingTexts(r.pages());
    for (const QString &o : over)
        qWarning("%s", qPrintable(o));
    QVERIFY2(over.isEmpty(), qPrintable(QStringLiteral("%1 texts run out of their cells").arg(over.size())));
}

TESTKIT_MAIN(TestReport)
#include "tst_report.moc"
