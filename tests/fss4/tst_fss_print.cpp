// The printed 4-FSS forms: the boxes each edition's preparation sets from the
// register and year rows, and the eight templates prepared offscreen over a report
// with every table filled, read back from their PDF.
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zr_pp.h"
#include "fss4/a12/a12fss4_dm.h"
#include "fss4/a14/a14fss4_dm.h"
#include "fss4/a15/a15fss4_dm.h"
#include "fss4/a16/a16fss4_dm.h"
#include "fss4/afss4_dm.h"
#include "fss4/fss_forms.h"
#include "fss4/fss_pp.h"
#include "fss4/fss_tables.h"
#include "fss4/fss_xml.h"
#include "fsskit.h"
#include "platform/common/decimal.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/report/exporter.h"
#include "platform/report/value.h"
#include "testkit/modal.h"
#include "testkit/printed.h"
#include "testkit/program.h"
#include "testkit/suite.h"
#include "testkit/testkit.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <algorithm>
#include <QSet>

using namespace fsskit;

namespace {

const char *Absent = "-";

TFss4_dm *moduleOf(FssEdition e)
{
    return FindFssEdition(e)->DataModule();
}

// "A=1;B=x" as a map; "" values stay empty texts.
QVariantMap fields(const QString &spec)
{
    QVariantMap m;
    for (const QString &kv : spec.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int eq = int(kv.indexOf(QLatin1Char('=')));
        m.insert(kv.left(eq), kv.mid(eq + 1));
    }
    return m;
}

// A report of period nmp with its title page: the register row's and year row's fields.
qint64 titledReport(int nmp, const QVariantMap &reg, const QVariantMap &year)
{
    const qint64 nmr = newReport(nmp);
    const fss::Year &y = FssYearOf(FssEditionForPeriod(nmp));
    QVariantMap title{{"INN", "770123456789"}, {"KPP", "770101001"}, {"OGRN", "1027700000001"}, {"RFSS", "7701000001"},
                      {"RFSSKP", "77011"}, {"OKVED", "85.11"}, {"ORG", "ООО Печать"}, {"LIC", "ul"},
                      {"ADR", "101000,77,Центральный,Москва г,Зеленоград,Тверская ул,1,2,3"}, {"TLF", "4951234567"},
                      {"KL1", 12}, {"ST2", 2}, {"FMO", "Петров"}, {"IMO", "Петр"}, {"OTO", "Петрович"}, {"OTV", "1"}};
    if (y.column(QStringLiteral("OKATO")))
        title.insert(QStringLiteral("OKATO"), QStringLiteral("45286585000"));
    for (auto it = year.constBegin(); it != year.constEnd(); ++it)
        title.insert(it.key(), it.value());
    set(y.table, QStringLiteral("NMR"), nmr, title);
    if (!reg.isEmpty())
        set(QStringLiteral("AFSS4"), QStringLiteral("NMR"), nmr, reg);
    return nmr;
}

// The variables the edition's preparation sets for template `templ` of report nmr.
QHash<QString, QVariant> preparedVariables(qint64 nmr, const QString &templ)
{
    const FssEdition e = FssEditionForPeriod(db().selectValue(QStringLiteral("select NMP from AFSS4 where NMR = :N"), {{"N", nmr}}));
    TFss4_dm *dm = moduleOf(e);
    dm->OpenReport(nmr);
    TFss4_pp pp(e, nullptr);
    pp.Nmr = nmr;
    pp.ReportName = templ;
    pp.Script->clear();
    pp.SetupReport();
    dm->CloseReport();
    QHash<QString, QVariant> out;
    for (const QString &name : pp.Script->names()) {
        const report::Value v = pp.Script->find(name)->value;
        if (v.kind == report::Value::Array) {
            QStringList items;
            for (const report::Value &i : v.items)
                items << i.toDisplay();
            out.insert(name, items.join(QLatin1Char('|')));
        } else {
            out.insert(name, v.toDisplay());
        }
    }
    return out;
}

QString pdfText(const QString &pdf)
{
    QProcess pt;
    pt.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!pt.waitForFinished(60000))
        return QString();
    return QString::fromUtf8(pt.readAllStandardOutput());
}

QString stripped(QString s)
{
    return s.remove(QRegularExpression(QStringLiteral("\\s")));
}

// The text of each page of a PDF, blanks removed (pdftotext ends a page with a form feed).
QStringList pdfPages(const QString &pdf)
{
    QStringList pages = pdfText(pdf).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && stripped(pages.last()).isEmpty())
        pages.removeLast();
    for (QString &p : pages)
        p = stripped(p);
    return pages;
}

// Report nmr prepared offscreen on template `templ` by `pp`; false, the errors said,
// when the template prepared with errors.
bool prepareOffscreen(TFss4_pp &pp, qint64 nmr, const QString &templ)
{
    pp.Nmr = nmr;
    pp.ReportName = templ;
    pp.ShowPreview = false;
    pp.FormShow();
    if (pp.frxReport.errors().isEmpty())
        return true;
    qWarning().noquote() << pp.frxReport.errors().join('\n');
    return false;
}

// Report nmr prepared offscreen on template `templ` and exported to PDF in a folder of
// its own; the PDF's path, empty when the template prepared with errors.
QString preparedPdf(FssEdition e, qint64 nmr, const QString &templ, int *pages = nullptr)
{
    TFss4_pp pp(e, nullptr);
    if (!prepareOffscreen(pp, nmr, templ))
        return {};
    if (pages)
        *pages = pp.PageCount();
    const QString dir = testkit::tempDir() + QStringLiteral("/fssprint_%1_").arg(nmr) + templ;
    return report::exportToFolder(pp.frxReport.pages(), report::ExportKind::Pdf, dir);
}

// Report nmr, open on its edition's data module, prepared offscreen on template
// `templ`: its pages; none, the errors said, when the template prepared with errors.
QVector<report::PreparedPage> preparedPages(FssEdition e, qint64 nmr, const QString &templ)
{
    TFss4_pp pp(e, nullptr);
    if (!prepareOffscreen(pp, nmr, templ))
        return {};
    return pp.frxReport.pages();
}

// Every table of the report filled: each stored cell of the year row a value of its
// kind, 30 rows of table 3.1, 5 patents, 4 rows of table 6.1, two orders of tables 1
// and 7.
void fillTables(qint64 nmr, const fss::Year &y)
{
    QVariantMap cells;
    int i = 0;
    for (const fss::Column &c : y.columns) {
        if (!c.name.startsWith(QLatin1Char('T')) || c.name.size() < 4 || c.name[3] != QLatin1Char('P'))
            continue;
        ++i;
        switch (c.kind) {
        case fss::Kind::Money: cells.insert(c.name, dec((QByteArray::number(1000 + i * 7) + ".25").constData())); break;
        case fss::Kind::Amount: cells.insert(c.name, dec("12.50")); break;
        case fss::Kind::Integer: cells.insert(c.name, 10 + i % 40); break;
        case fss::Kind::Small: cells.insert(c.name, 2); break;
        case fss::Kind::Rate: cells.insert(c.name, dec("0.20")); break;
        case fss::Kind::Date: cells.insert(c.name, QDate(2014, 1, 15)); break;
        case fss::Kind::Text: cells.insert(c.name, QStringLiteral("A123")); break;
        }
    }
    set(y.table, QStringLiteral("NMR"), nmr, cells);
    const fss::Child *orders = y.child(QStringLiteral("A"));
    for (const char *tbl : {"1", "7"}) {
        addOrder(orders->table, nmr, QLatin1String(tbl), QStringLiteral("1"), QDate(2014, 2, 5), QStringLiteral("10%1").arg(QLatin1String(tbl)), "500.00");
        addOrder(orders->table, nmr, QLatin1String(tbl), QStringLiteral("3"), QDate(2014, 3, 25), QStringLiteral("20%1").arg(QLatin1String(tbl)), "700.00");
    }
    const QList<std::pair<const char *, int>> lists{{"B", 30}, {"C", 5}, {"D", 4}};
    for (const auto &[role, rows] : lists)
        if (const fss::Child *list = y.child(QLatin1String(role)))
            for (int n = 1; n <= rows; ++n)
                addListRow(*list, nmr, listRow(*list, n));
}

// `text` repeated to exactly n characters.
QString filled(const QString &text, int n)
{
    return text.repeated(n / int(text.size()) + 1).left(n);
}

// The longest value a cell's editor takes: nines in every place it has (the decimal
// comma counts as one), an amount of money of nine-digit roubles.
QVariant longestCell(const fss::TableCell &c)
{
    if (c.kind == fss::CellKind::Text)
        return QString(c.length, QLatin1Char('9'));
    const int whole = c.decimals ? c.length - c.decimals - 1 : c.length;
    QByteArray t(qMin(qMax(whole, 1), 9), '9');
    if (c.decimals)
        t += '.' + QByteArray(c.decimals, '9');
    return dec(t.constData());
}

// Report nmr of edition e with its every value at its longest: the title page's names,
// address and document texts as long as their columns, counts of six digits, every
// cell the tables' editors take and every list row's amounts and texts.
void fillLongest(qint64 nmr, const fss::Year &y, FssEdition e, int nmp)
{
    fillTables(nmr, y);
    QVariantMap row{{"ORG", filled(QStringLiteral("Общество с ограниченной ответственностью Широкошумные Дубравы "), 120)},
                    {"ADR", QStringLiteral("123456,77,") + filled(QStringLiteral("Широкошумный р-н "), 50) + QLatin1Char(',')
                                + filled(QStringLiteral("Широкошумск г "), 50) + QLatin1Char(',')
                                + filled(QStringLiteral("Жемчужниково д "), 50) + QLatin1Char(',')
                                + filled(QStringLiteral("Широкошумная ул "), 50) + QStringLiteral(",1234567,12345,1234")},
                    {"TLF", QStringLiteral("8(4951)234-5678")}, {"KL1", 999999}, {"KL2", 999999}, {"ST2", 999}};
    for (const char *f : {"FMO", "IMO", "OTO", "FML", "IML", "OTL"})
        row.insert(QLatin1String(f), filled(QStringLiteral("Шереметьевская-Жемчужникова"), 25));
    for (const char *f : {"UNAM", "UKEM", "ORGO"})
        if (y.column(QLatin1String(f)))
            row.insert(QLatin1String(f), filled(QStringLiteral("Широкошумное доверенное лицо "), 60));
    for (const char *f : {"KL3", "KL4"})
        if (y.column(QLatin1String(f)))
            row.insert(QLatin1String(f), 999999);
    for (const fss::TableDesc &t : fss::FssTables(e, nmp))
        for (const fss::TableCell &c : t.cells())
            if (!c.computed && c.kind != fss::CellKind::Date && y.column(c.field))
                row.insert(c.field, longestCell(c));
    set(y.table, QStringLiteral("NMR"), nmr, row);
    for (const fss::Child &child : y.children) {
        QVariantMap cells;
        for (const fss::Column &c : child.columns) {
            if (c.name == QLatin1String("T61P14") || c.name == QLatin1String("T61P15"))   // rates, in per cent
                cells.insert(c.name, dec(c.name.endsWith(QLatin1Char('4')) ? "99.9" : "99.99"));
            else if (c.kind == fss::Kind::Money || c.kind == fss::Kind::Amount)
                cells.insert(c.name, dec("999999999.99"));
            else if (c.name == QLatin1String("FM") || c.name == QLatin1String("IM") || c.name == QLatin1String("OT"))
                cells.insert(c.name, filled(QStringLiteral("Шереметьевская-Жемчужникова"), c.size));
            else if (c.kind == fss::Kind::Text && c.size > 2)
                cells.insert(c.name, QString(c.size, QLatin1Char('9')));
        }
        set(child.table, QStringLiteral("NMR"), nmr, cells);
    }
}


// The name of a table's cell: T10P02M1, T50P703, TA0P13.
const QRegularExpression &cellName()
{
    static const QRegularExpression name(QStringLiteral("^T[0-9A][0-9]P[0-9A-Z]+$"));
    return name;
}

// A value of its kind for every cell the editors of the report's tables take, no two
// alike, each within its cell's length.
QVariantMap distinctCells(const QList<const fss::TableDesc *> &tables, const fss::Year &y)
{
    QVariantMap cells;
    int i = 0;
    for (const fss::TableDesc *t : tables)
        for (const fss::TableCell &c : t->cells()) {
            if (c.computed || !y.column(c.field))
                continue;
            ++i;
            if (c.kind == fss::CellKind::Date)
                cells.insert(c.field, QDate(2016, 1, 1).addDays(i));
            else if (c.kind == fss::CellKind::Text)
                cells.insert(c.field, QStringLiteral("N%1").arg(i));
            else if (c.decimals == 0)
                cells.insert(c.field, c.length >= 4 ? 1000 + i : 10 + i % 89);
            else if (c.decimals == 1)
                cells.insert(c.field, dec(QByteArray::number(1 + i % 9).append(".7").constData()));
            else
                cells.insert(c.field, dec(QByteArray::number(100 + i).append('.').append(QByteArray::number(10 + i % 89)).constData()));
        }
    return cells;
}

// A value for every stored cell of the year row no editor of the report shows, no two
// alike and none like a value of distinctCells: printed, it is seen.
QVariantMap otherCells(const fss::Year &y, const QVariantMap &shown)
{
    QVariantMap cells;
    int i = 0;
    for (const fss::Column &c : y.columns) {
        if (!cellName().match(c.name).hasMatch() || shown.contains(c.name))
            continue;
        ++i;
        if (c.kind == fss::Kind::Money || c.kind == fss::Kind::Amount)
            cells.insert(c.name, dec(QByteArray::number(7000 + i).append('.').append(QByteArray::number(10 + i % 89)).constData()));
        else if (c.kind == fss::Kind::Integer)
            cells.insert(c.name, 9000 + i);
    }
    return cells;
}

// The fields of the tables' cells the file of period nmp writes.
QSet<QString> filedCells(int nmp)
{
    QSet<QString> out;
    const fss::xml::Format *format = fss::xml::FormatOf(nmp);
    if (!format || !format->layout)
        return out;
    for (const fss::xml::Attrs *attrs : {&format->layout->title, &format->layout->inf1Attrs, &format->layout->infoAttrs})
        for (const fss::xml::Attr &a : *attrs)
            if (cellName().match(a.source).hasMatch())
                out.insert(a.source);
    return out;
}
}

class TestFssPrint : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void variables_data();
    void variables();
    void templates_data();
    void templates();
    void emptyNumbersPrintEmptyBoxes_data();
    void emptyNumbersPrintEmptyBoxes();
    void missingTemplateCountsNothing();
    void longestValuesStayInTheirBoxes_data();
    void longestValuesStayInTheirBoxes();
    void baseTableAsItsEditor_data();
    void baseTableAsItsEditor();
    void everyTableAsItsCardAndFile_data();
    void everyTableAsItsCardAndFile();
    void titleRefusesAFreeTextAddress_data();
    void titleRefusesAFreeTextAddress();
};

void TestFssPrint::initTestCase()
{
    ensureDataModules();
    for (const char *t : {"p_a12fss4", "p_a13fss4", "p_a14fss4", "p_a15fss4", "p_a16fss4", "p_a16fss4_3", "p_a17fss4", "p_a17fss4_3"})
        testkit::installTemplate(QLatin1String(t));
    Tzr_pp::OpenFile = [](const QString &) { return true; };
}

void TestFssPrint::init()
{
    db().execute(QStringLiteral("delete from AFSS4"));
}

void TestFssPrint::variables_data()
{
    QTest::addColumn<int>("nmp");
    QTest::addColumn<QString>("templ");
    QTest::addColumn<QString>("reg");        // register row fields
    QTest::addColumn<QString>("year");       // year row fields
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");   // boxes joined by "|", a text, or "-" when not set

    QTest::newRow("period, no application") << 14202 << "p_a14fss4" << "" << "" << "aPER" << "0|6";
    QTest::newRow("no application: empty boxes") << 14202 << "p_a14fss4" << "" << "" << "aDOT" << "|";
    QTest::newRow("application: no period") << 14202 << "p_a14fss4" << "DOT=5" << "" << "aPER" << "|";
    QTest::newRow("application number") << 14202 << "p_a14fss4" << "DOT=5" << "" << "aDOT" << "0|5";
    QTest::newRow("first report") << 14202 << "p_a14fss4" << "" << "" << "aKOR" << "0|0|0";
    QTest::newRow("correction 1") << 15202 << "p_a15fss4" << "KOR=1" << "" << "aKOR" << "0|0|1";
    QTest::newRow("INN of ten digits") << 16203 << "p_a16fss4_3" << "" << "INN=7701234567" << "aINN" << "0|0|7|7|0|1|2|3|4|5|6|7";
    // A number not given prints as empty boxes, not as a number of zeros.
    QTest::newRow("empty INN") << 14201 << "p_a14fss4" << "" << "INN=" << "aINN" << "|||||||||||";
    QTest::newRow("empty OGRN") << 16203 << "p_a16fss4_3" << "" << "OGRN=" << "aOGRN" << "||||||||||||||";
    QTest::newRow("short KPP") << 14201 << "p_a14fss4" << "" << "KPP=7701" << "aKPP" << "7|7|0|1|||||";
    QTest::newRow("OGRN of 13") << 15201 << "p_a15fss4" << "" << "" << "aOGRN" << "0|0|1|0|2|7|7|0|0|0|0|0|0|0|1";
    QTest::newRow("year") << 14201 << "p_a14fss4" << "" << "" << "aGOD" << "2|0|1|4";
    QTest::newRow("count boxes") << 14201 << "p_a14fss4" << "" << "" << "aKL1" << " | | | |1|2";
    QTest::newRow("2014 unmarked: table 1 OKVED empty") << 14201 << "p_a14fss4" << "" << "" << "aT10OKVED" << "|||||||";
    QTest::newRow("2014 unmarked: table 6 OKVED") << 14201 << "p_a14fss4" << "" << "" << "aT60OKVED" << "8|5|.|1|1|||";
    QTest::newRow("2014 table 4.4 marked") << 14201 << "p_a14fss4" << "" << "T44P01B=100" << "aT10OKVED" << "8|5|.|1|1|||";
    QTest::newRow("2015 only 4.2 marked") << 15201 << "p_a15fss4" << "" << "T42P01A=100" << "aT10OKVED" << "8|5|.|1|1|||";
    QTest::newRow("2016 only 4.2 marked") << 16201 << "p_a16fss4" << "" << "T42P02B=100" << "aT10OKVED" << "8|5|.|1|1|||";
    QTest::newRow("2016 table 4 marks nothing") << 16201 << "p_a16fss4" << "" << "T40P01A=100" << "aT10OKVED" << "|||||||";
    QTest::newRow("13201: OKATO") << 13201 << "p_a12fss4" << "" << "" << "aOKATO" << "4|5|2|8|6|5|8|5|0|0|0";
    QTest::newRow("13201: OKVED") << 13201 << "p_a12fss4" << "" << "" << "aOKVED" << "8|5|.|1|1|||";
    QTest::newRow("13201: no table 1 OKVED") << 13201 << "p_a12fss4" << "" << "" << "aT10OKVED" << Absent;
    QTest::newRow("13201: no table 6 OKVED") << 13201 << "p_a12fss4" << "" << "" << "aT60OKVED" << Absent;
    QTest::newRow("13202: OKATO") << 13202 << "p_a13fss4" << "" << "" << "aOKATO" << "4|5|2|8|6|5|8|5|0|0|0";
    QTest::newRow("13202: no OKVED") << 13202 << "p_a13fss4" << "" << "" << "aOKVED" << Absent;
    QTest::newRow("13202: table 1 OKVED") << 13202 << "p_a13fss4" << "" << "T43P01=5" << "aT10OKVED" << "8|5|.|1|1|||";
    QTest::newRow("13202: table 6 OKVED") << 13202 << "p_a13fss4" << "" << "" << "aT60OKVED" << "8|5|.|1|1|||";
    QTest::newRow("2016 city alone") << 16201 << "p_a16fss4" << "" << "ADR=101000,77,,Москва г,,Тверская ул,1,,"
                                     << "cGor" << "Москва г";
    QTest::newRow("2016 city and settlement") << 16201 << "p_a16fss4" << "" << "" << "cGor" << "Москва г, Зеленоград";
    QTest::newRow("2016 settlement alone") << 17203 << "p_a17fss4_3" << "" << "ADR=101000,77,,,Зеленоград,,1,,"
                                           << "cGor" << "Зеленоград";
    QTest::newRow("2016 region alone") << 16201 << "p_a16fss4" << "" << "" << "cReg" << "Москва г";
    QTest::newRow("2016 district apart") << 16201 << "p_a16fss4" << "" << "" << "cRai" << "Центральный";
    QTest::newRow("2016 no settlement line") << 16201 << "p_a16fss4" << "" << "" << "cPun" << Absent;
    QTest::newRow("2015 region and district") << 15201 << "p_a15fss4" << "" << "" << "cReg" << "Москва г, Центральный";
    QTest::newRow("2015 region alone") << 15201 << "p_a15fss4" << "" << "ADR=101000,77,,Москва г,,,1,," << "cReg" << "Москва г";
    QTest::newRow("2015 no district line") << 15201 << "p_a15fss4" << "" << "" << "cRai" << Absent;
    QTest::newRow("2014 address parts") << 14201 << "p_a14fss4" << "" << "" << "cPun" << "Зеленоград";
    QTest::newRow("unknown region code") << 14201 << "p_a14fss4" << "" << "ADR=101000,Q1,,Город,,,1,," << "cReg" << "";
    // A free text of eight commas is no card's text: no piece lands in another part's box.
    for (const char *part : {"cReg", "cGor", "cUli", "cDom", "cKva"})
        QTest::addRow("free text of eight commas: %s", part)
            << 14201 << "p_a14fss4" << ""
            << "ADR=125009, Россия, г. Москва, р-н Тверской, ул. Тверская, д. 1, корп. 2, кв. 3, оф. 4" << part << "";
    // A region code is a value, never SQL.
    QTest::newRow("quote in the region code") << 14201 << "p_a14fss4" << "" << "ADR=101000,7' or '1'='1,,Город,,,1,,"
                                              << "cReg" << "";
    QTest::newRow("2015 subdivision number") << 15201 << "p_a15fss4" << "" << "RFSSDK=7701999999" << "aRFSS"
                                             << "7|7|0|1|9|9|9|9|9|9";
    QTest::newRow("2016 no subdivision number") << 16201 << "p_a16fss4" << "" << "" << "aRFSS" << "7|7|0|1|0|0|0|0|0|1";
    QTest::newRow("2016 no aRFSSDK") << 16201 << "p_a16fss4" << "" << "RFSSDK=7701999999" << "aRFSSDK" << Absent;
    QTest::newRow("2014 numbers apart") << 14201 << "p_a14fss4" << "" << "RFSSDK=7701999999" << "aRFSS" << "7|7|0|1|0|0|0|0|0|1";
    QTest::newRow("2014 subdivision boxes") << 14201 << "p_a14fss4" << "" << "RFSSDK=7701999999" << "aRFSSDK" << "7|7|0|1|9|9|9|9|9|9";
    QTest::newRow("another edition's template") << 14201 << "p_a15fss4" << "" << "" << "aINN" << Absent;
    QTest::newRow("2012 template on a 2014 report") << 14201 << "p_a12fss4" << "" << "" << "aGOD" << Absent;
}

void TestFssPrint::variables()
{
    QFETCH(int, nmp);
    QFETCH(QString, templ);
    QFETCH(QString, reg);
    QFETCH(QString, year);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    const qint64 nmr = titledReport(nmp, fields(reg), fields(year));
    const auto vars = preparedVariables(nmr, templ);
    if (expected == QLatin1String(Absent)) {
        QVERIFY2(!vars.contains(name), qPrintable(vars.value(name).toString()));
        return;
    }
    QVERIFY(vars.contains(name));
    if (name.startsWith(QLatin1Char('a')))
        QCOMPARE(vars.value(name).toString().split(QLatin1Char('|')), expected.split(QLatin1Char('|')));
    else
        QCOMPARE(vars.value(name).toString(), expected);
}

void TestFssPrint::templates_data()
{
    QTest::addColumn<int>("nmp");
    QTest::addColumn<QString>("templ");
    QTest::addColumn<QStringList>("totals");    // year-row fields whose amounts the form prints
    QTest::addColumn<QString>("orders");        // the field of a paid line's first-month orders
    QTest::addColumn<QString>("person");        // a list row's text
    QTest::addColumn<int>("okved");             // the OKVED boxes printed with the code
    QTest::addColumn<bool>("lines11");          // table 7 (2017: 2) has lines 1.1 and 14.1
    const QStringList to2014{"T10P08", "T20P12C", "T30P04G", "T50P703", "T60P03G", "T70P08", "T80P10B"};
    const QStringList from2015{"T10P08", "T20P15C", "T30P04G", "T50P905", "T60P03G", "T70P08", "T80P10B"};
    const QStringList y2017{"T60P03G", "T60ITGG", "T70P08", "T70P18", "T80P10B"};
    QTest::newRow("2013 first quarter") << 13201 << "p_a12fss4" << to2014 << "T10P16P1" << "Сидоров30ИванИльич" << 1 << false;
    QTest::newRow("2013 half-year") << 13202 << "p_a13fss4" << to2014 << "T70P12P1" << "Сидоров1ИванИльич" << 2 << false;
    QTest::newRow("2014") << 14201 << "p_a14fss4" << to2014 << "T10P16P1" << "77001405" << 3 << false;
    QTest::newRow("2015") << 15203 << "p_a15fss4" << from2015 << "T70P16P3" << "Сидоров17ИванИльич" << 3 << false;
    QTest::newRow("2016 half-year") << 16202 << "p_a16fss4" << from2015 << "T10P16P3" << "Сидоров2ИванИльич" << 3 << false;
    QTest::newRow("2016 nine months") << 16203 << "p_a16fss4_3" << from2015 << "T10P16P1" << "7800000004" << 3 << false;
    QTest::newRow("2017 half-year") << 17202 << "p_a17fss4" << y2017 << "T70P16P1" << "Петров" << 2 << false;
    QTest::newRow("2017 nine months") << 17203 << "p_a17fss4_3" << y2017 << "T70P16P3" << "7800000002" << 2 << true;
}

void TestFssPrint::templates()
{
    QFETCH(int, nmp);
    QFETCH(QString, templ);
    QFETCH(QStringList, totals);
    QFETCH(QString, orders);
    QFETCH(QString, person);
    QFETCH(int, okved);
    QFETCH(bool, lines11);
    const FssEdition e = FssEditionForPeriod(nmp);
    const qint64 nmr = titledReport(nmp, {}, {});
    fillTables(nmr, FssYearOf(e));

    TFss4_dm *dm = moduleOf(e);
    dm->OpenReport(nmr);
    int pages = 0;
    const QString pdf = preparedPdf(e, nmr, templ, &pages);
    QVERIFY(!pdf.isEmpty());
    QVERIFY(pages > 1);
    const QStringList sheets = pdfPages(pdf);
    QCOMPARE(sheets.size(), pages);
    const QString text = sheets.join(QString());
    QVERIFY(!text.isEmpty());
    // The registration number and the form's name head every page but the title
    // page, which carries them once, in its own boxes.
    const QString regLabel = QStringLiteral("Регистрационныйномерстрахователя");
    const QString formName = stripped(QString(templ < QLatin1String("p_a15") ? "Форма-4 ФСС" : "Форма 4 - ФСС"));
    QCOMPARE(sheets[0].count(regLabel), 1);
    QCOMPARE(sheets[0].count(formName), 1);
    for (int i = 1; i < sheets.size(); ++i) {
        QVERIFY2(sheets[i].startsWith(regLabel + QStringLiteral("Кодподчиненности") + formName + QStringLiteral("7701000001")),
                 qPrintable(QStringLiteral("page %1: %2").arg(i + 1).arg(sheets[i].left(80))));
        QCOMPARE(sheets[i].count(regLabel), 1);
    }
    // The OKVED boxes: the title page's (not on the 2013 half-year form), table 1's and
    // table 6's from the 2013 half-year (pdftotext may read a table's number between).
    QCOMPARE(text.count(QRegularExpression(QStringLiteral("КодпоОКВЭД(Таблица\\d+)?85\\.11"))), okved);
    // The title page's boxes: INN, period, year.
    QVERIFY(text.contains(QStringLiteral("ИНН770123456789")));
    QVERIFY(text.contains(QStringLiteral("Отчетныйпериод(код)%1").arg(nmp % 10 * 3, 2, 10, QLatin1Char('0'))));
    QVERIFY(text.contains(QStringLiteral("Год20%1").arg(nmp / 1000)));
    for (const QString &f : totals) {
        const QString amount = stripped(report::formatValue(report::Value::fromVariant(dm->qYear->value(f)), QStringLiteral("# ##0.00")));
        QVERIFY2(!amount.isEmpty() && amount != QLatin1String("0,00"), qPrintable(f));
        QVERIFY2(text.contains(amount), qPrintable(f + QStringLiteral(" ") + amount));
    }
    // The totals of table 7 name only lines the form has.
    for (const QString &sum : {QStringLiteral("суммастрок1+1.1+2+3+4+5+6+7"), QStringLiteral("суммастрок12+14.1+15+16+17")})
        QVERIFY2(text.contains(sum) == lines11, qPrintable(sum));
    const QString paid = stripped(dm->qYear->value(orders).toString());
    QVERIFY2(!paid.isEmpty() && text.contains(paid), qPrintable(orders + QStringLiteral(": ") + paid));
    QVERIFY2(text.contains(person), qPrintable(person));
    dm->CloseReport();

    // The registered print of the edition counts the same pages from the report as
    // the database holds it, and puts the datasets back as they were.
    QCOMPARE(FindFssEdition(e)->Print(nullptr, nmr, templ, false), pages);
    QVERIFY(!dm->qYear->isActive());
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY(info.waitForFinished(60000));
    QVERIFY(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages))));
}

void TestFssPrint::emptyNumbersPrintEmptyBoxes_data()
{
    QTest::addColumn<int>("nmp");
    QTest::addColumn<QString>("templ");
    QTest::addColumn<QString>("afterOgrn");   // the label printed after the empty OGRN boxes
    QTest::newRow("2013") << 13201 << "p_a12fss4" << "КодпоОКАТО45286585000";
    QTest::newRow("2014") << 14203 << "p_a14fss4" << "КодпоОКВЭД85.11";
    QTest::newRow("2015") << 15201 << "p_a15fss4" << "КодпоОКВЭД85.11";
    QTest::newRow("2017 nine months") << 17203 << "p_a17fss4_3" << "КодпоОКВЭД85.11";
}

// An entrepreneur's report whose INN and OGRN are not typed yet: the title page
// shows their boxes empty, with no zeros standing for a number.
void TestFssPrint::emptyNumbersPrintEmptyBoxes()
{
    QFETCH(int, nmp);
    QFETCH(QString, templ);
    QFETCH(QString, afterOgrn);
    const FssEdition e = FssEditionForPeriod(nmp);
    const qint64 nmr = titledReport(nmp, {}, {{"INN", ""}, {"OGRN", ""}});
    moduleOf(e)->OpenReport(nmr);
    const QString pdf = preparedPdf(e, nmr, templ);
    moduleOf(e)->CloseReport();
    QVERIFY(!pdf.isEmpty());
    const QString title = pdfPages(pdf).value(0);
    QVERIFY2(title.contains(QStringLiteral("ИННКПП770101001")), qPrintable(title));
    QVERIFY2(title.contains(QStringLiteral("ОГРН") + afterOgrn), qPrintable(title));
    QVERIFY2(!title.contains(QStringLiteral("000000000000")), qPrintable(title));
}

// A form whose template is not installed counts no pages and shows nothing.
void TestFssPrint::missingTemplateCountsNothing()
{
    const qint64 nmr = titledReport(14201, {}, {});
    QCOMPARE(FindFssEdition(FssEdition::A14)->Print(nullptr, nmr, QStringLiteral("p_a14fss4_none"), false), 0);
    QCOMPARE(FindFssEdition(FssEdition::A14)->Print(nullptr, nmr, QStringLiteral("p_a14fss4_none"), true), 0);
}

void TestFssPrint::longestValuesStayInTheirBoxes_data()
{
    QTest::addColumn<int>("nmp");
    for (const auto &[templ, nmp] : {std::pair{"p_a12fss4", 13201}, {"p_a13fss4", 13202}, {"p_a14fss4", 14201},
                                     {"p_a15fss4", 15203}, {"p_a16fss4", 16202}, {"p_a16fss4_3", 16203},
                                     {"p_a17fss4", 17202}, {"p_a17fss4_3", 17203}})
        QTest::newRow(templ) << nmp;
}

// Every edition's form over a report whose every value is as long as its column or
// editor allows: each text is printed whole inside its box.
void TestFssPrint::longestValuesStayInTheirBoxes()
{
    QFETCH(int, nmp);
    const QString templ = QString::fromLatin1(QTest::currentDataTag());
    const FssEdition e = FssEditionForPeriod(nmp);
    const qint64 nmr = titledReport(nmp, {}, {});
    fillLongest(nmr, FssYearOf(e), e, nmp);
    TFss4_dm *dm = moduleOf(e);
    dm->OpenReport(nmr);
    TFss4_pp pp(e, nullptr);
    pp.Nmr = nmr;
    pp.ReportName = templ;
    pp.ShowPreview = false;
    pp.FormShow();
    dm->CloseReport();
    QVERIFY2(pp.frxReport.errors().isEmpty(), qPrintable(pp.frxReport.errors().join('\n')));
    QStringList texts;
    for (const report::PreparedPage &page : pp.frxReport.pages())
        for (const report::PageItem &it : page.items)
            if (it.kind == report::PageItem::Text)
                texts << it.text;
    const QString all = texts.join(QLatin1Char('|'));
    for (const QString &whole : {filled(QStringLiteral("Общество с ограниченной ответственностью Широкошумные Дубравы "), 120).trimmed(),
                                 QStringLiteral("999 999 999,99"), filled(QStringLiteral("Шереметьевская-Жемчужникова"), 25)})
        QVERIFY2(all.contains(whole), qPrintable(whole));
    // Every table's column of line codes is headed "Код строки" as the official form
    // prints it: whole words, wrapped between them, never a hyphen inside the word.
    int codeHeadings = 0;
    for (const QString &text : std::as_const(texts)) {
        if (!text.startsWith(QStringLiteral("Код стро")))
            continue;
        QCOMPARE(text, QStringLiteral("Код строки"));
        ++codeHeadings;
    }
    QVERIFY(codeHeadings > 0);
    const QStringList over = testkit::overflowingTexts(pp.frxReport.pages());
    QVERIFY2(over.isEmpty(), qPrintable(QStringLiteral("%1 of %2\n").arg(over.size()).arg(texts.size()) + over.join('\n')));
}

void TestFssPrint::baseTableAsItsEditor_data()
{
    QTest::addColumn<int>("nmp");
    for (const auto &[templ, nmp] : {std::pair{"p_a16fss4", 16202}, {"p_a16fss4_3", 16203}, {"p_a17fss4", 17202},
                                     {"p_a17fss4_3", 17203}})
        QTest::newRow(templ) << nmp;
}

// The table of the base for the accident contributions (6 in 2016, 1 from 2017) on
// paper as its editor lays it out: every line of the editor with its code and label,
// each cell's value on the line's row, under the number of the cell's column, written
// with the cell's own decimals.
void TestFssPrint::baseTableAsItsEditor()
{
    QFETCH(int, nmp);
    const QString templ = QString::fromLatin1(QTest::currentDataTag());
    const FssEdition e = FssEditionForPeriod(nmp);
    const fss::TableDesc *table = fss::FindFssTable(e, QStringLiteral("60"), nmp);
    QVERIFY(table);
    QCOMPARE(table->blocks.size(), 1);
    const fss::TableBlock &block = table->blocks.first();
    const qint64 nmr = titledReport(nmp, {}, {});
    QVariantMap cells;
    int i = 0;
    for (const fss::TableCell &c : table->cells()) {
        if (c.computed)
            continue;
        ++i;
        if (c.kind == fss::CellKind::Date)
            cells.insert(c.field, QDate(2016, 3, 1 + i));
        else if (c.decimals == 2)
            cells.insert(c.field, dec((QByteArray::number(1000 + i * 101) + '.' + QByteArray::number(10 + i)).constData()));
        else if (c.decimals == 1)
            cells.insert(c.field, dec("1.7"));
        else
            cells.insert(c.field, 10 + i);
    }
    set(FssYearOf(e).table, QStringLiteral("NMR"), nmr, cells);

    TFss4_dm *dm = moduleOf(e);
    dm->OpenReport(nmr);
    const auto closed = qScopeGuard([dm] { dm->CloseReport(); });
    const QVector<report::PreparedPage> pages = preparedPages(e, nmr, templ);
    QVERIFY(!pages.isEmpty());

    // The page of the table: the one with the first line's label.
    const auto label = [](const fss::TableLine &l) { return l.label.join(QLatin1Char(' ')); };
    const report::PreparedPage *page = nullptr;
    const report::PageItem *first = nullptr;
    for (const report::PreparedPage &p : pages)
        for (const report::PageItem &it : p.items)
            if (it.kind == report::PageItem::Text && it.text == label(block.lines.first())) {
                QVERIFY2(!page, "the table printed twice");
                page = &p;
                first = &it;
            }
    QVERIFY2(page, qPrintable(label(block.lines.first())));
    // The column number `text` over the first line (the lowest such text above it),
    // and whether `text` stands at a place of the page.
    const auto numberOver = [page, first](const QString &text) -> const report::PageItem * {
        const report::PageItem *found = nullptr;
        for (const report::PageItem &it : page->items)
            if (it.kind == report::PageItem::Text && it.text == text && it.rect.top() < first->rect.top()
                && (!found || it.rect.top() > found->rect.top()))
                found = &it;
        return found;
    };
    const auto at = [page](const QString &text, double top, double left) -> bool {
        for (const report::PageItem &it : page->items)
            if (it.kind == report::PageItem::Text && it.text == text && qAbs(it.rect.top() - top) < 0.01
                && qAbs(it.rect.left() - left) < 0.01)
                return true;
        return false;
    };
    const report::PageItem *codes = numberOver(QStringLiteral("2"));
    QVERIFY(codes);
    for (const fss::TableLine &l : block.lines) {
        const report::PageItem *row = nullptr;
        for (const report::PageItem &it : page->items)
            if (it.kind == report::PageItem::Text && it.text == label(l))
                row = &it;
        QVERIFY2(row, qPrintable(QStringLiteral("line %1: %2").arg(l.code, label(l))));
        QVERIFY2(at(l.code, row->rect.top(), codes->rect.left()), qPrintable(QStringLiteral("the code of line ") + l.code));
        for (const fss::TableCell &c : l.cells) {
            const fss::TableColumn *col = nullptr;
            for (const fss::TableColumn &k : block.columns)
                if (k.id == c.column)
                    col = &k;
            QVERIFY(col);
            const report::PageItem *number = numberOver(col->number);
            QVERIFY2(number, qPrintable(col->number));
            const QVariant v = dm->qYear->value(c.field);
            const QString shown = c.kind == fss::CellKind::Date
                ? v.toDate().toString(QStringLiteral("dd.MM.yyyy"))
                : report::formatValue(report::Value::fromVariant(v),
                                      c.decimals == 0 ? QStringLiteral("0")
                                                      : QStringLiteral("# ##0.") + QString(c.decimals, QLatin1Char('0')));
            QVERIFY2(!shown.isEmpty(), qPrintable(c.field));
            QVERIFY2(at(shown, row->rect.top(), number->rect.left()),
                     qPrintable(QStringLiteral("line %1, column %2: %3 %4").arg(l.code, col->number, c.field, shown)));
        }
    }
}

void TestFssPrint::everyTableAsItsCardAndFile_data()
{
    titleRefusesAFreeTextAddress_data();
}

// Every table of every edition's paper against the table's card and the file: each
// cell the card shows is printed on the row of its line's code, under its column's
// number; the paper prints, and the file writes, no cell of a line or column the card
// has not.
void TestFssPrint::everyTableAsItsCardAndFile()
{
    QFETCH(int, nmp);
    QFETCH(QString, templ);
    const FssEdition e = FssEditionForPeriod(nmp);
    const fss::Year &y = FssYearOf(e);
    const qint64 nmr = titledReport(nmp, {}, {});
    TFss4_dm *dm = moduleOf(e);
    // The tables the report's window lists, by their cards.
    dm->OpenReport(nmr);
    QList<const fss::TableDesc *> tables;
    for (dm->qDOC->first(); !dm->qDOC->eof(); dm->qDOC->next())
        if (const fss::TableDesc *t = fss::FindFssTable(e, dm->qDOC->value(QStringLiteral("RAZ")).toString().trimmed(), nmp))
            tables << t;
    dm->CloseReport();
    QVERIFY(tables.size() >= 5);
    const QVariantMap shown = distinctCells(tables, y);
    set(y.table, QStringLiteral("NMR"), nmr, shown);
    if (const QVariantMap others = otherCells(y, shown); !others.isEmpty())
        set(y.table, QStringLiteral("NMR"), nmr, others);

    QStringList faults;
    // A cell of a card, or of the line its payment orders fill (table 1's and 7's
    // paid line, by month: the card lists the orders).
    const auto onCard = [&](const QString &field) {
        return std::any_of(tables.begin(), tables.end(), [&](const fss::TableDesc *t) {
            return t->cell(field)
                   || (!t->orders.isEmpty()
                       && field.startsWith(QStringLiteral("T%1P%2").arg(t->code).arg(t->ordersLine.toInt(), 2, 10, QLatin1Char('0'))));
        });
    };
    // The file carries the cards' cells, and those the edition's format keeps whatever
    // the editors show (lines of a later period written empty).
    const QStringList leftOut = fss::FssColumnsLeftOut(e, nmp);
    for (const QString &f : filedCells(nmp))
        if (!onCard(f) && !leftOut.contains(f))
            faults << QStringLiteral("the file writes %1, a cell of no card").arg(f);

    dm->OpenReport(nmr);
    const auto closed = qScopeGuard([dm] { dm->CloseReport(); });
    const QVector<report::PreparedPage> pages = preparedPages(e, nmr, templ);
    QVERIFY(!pages.isEmpty());
    const auto textsOn = [](const report::PreparedPage &page, const QString &text) {
        QList<QRectF> out;
        for (const report::PageItem &it : page.items)
            if (it.kind == report::PageItem::Text && it.text == text)
                out << it.rect;
        return out;
    };
    // No value of a cell the cards have not.
    QSet<QString> texts;
    for (const report::PreparedPage &page : pages)
        for (const report::PageItem &it : page.items)
            if (it.kind == report::PageItem::Text)
                texts.insert(it.text);
    for (int i = 0; i < dm->qYear->fieldCount(); ++i) {
        const QString f = dm->qYear->field(i)->name();
        const QVariant v = dm->qYear->field(i)->value();
        if (!cellName().match(f).hasMatch() || onCard(f) || v.isNull() || v.typeId() == QMetaType::QDate
            || v.typeId() == QMetaType::QString || v.toDouble() == 0)
            continue;
        for (const QString &format : {QStringLiteral("0"), QStringLiteral("# ##0.00")})
            if (const QString t = report::formatValue(report::Value::fromVariant(v), format); texts.contains(t))
                faults << QStringLiteral("the paper prints %1 (%2), a cell of no card").arg(f, t);
    }
    for (const fss::TableDesc *t : tables)
        for (const fss::TableBlock &b : t->blocks)
            for (const fss::TableLine &l : b.lines)
                for (const fss::TableCell &c : l.cells) {
                    const fss::TableColumn *col = nullptr;
                    for (const fss::TableColumn &k : b.columns)
                        if (k.id == c.column)
                            col = &k;
                    QVERIFY(col);
                    const QVariant v = dm->qYear->value(c.field);
                    const QString shown = c.kind == fss::CellKind::Date ? v.toDate().toString(QStringLiteral("dd.MM.yyyy"))
                        : c.kind == fss::CellKind::Text                 ? v.toString()
                                                                        : report::formatValue(report::Value::fromVariant(v),
                                                                                              c.decimals == 0 ? QStringLiteral("0")
                                                                                                              : QStringLiteral("# ##0.") + QString(c.decimals, QLatin1Char('0')));
                    if (shown.isEmpty())
                        continue;
                    // The value on a page, on the row of a text reading the line's code
                    // left of it and under a text reading its column's number.
                    bool printed = false, placed = false, onLine = false, underNumber = false;
                    for (const report::PreparedPage &page : pages)
                        for (const QRectF &at : textsOn(page, shown)) {
                            printed = true;
                            const bool code = l.code.isEmpty() || std::ranges::any_of(textsOn(page, l.code), [&](const QRectF &r) {
                                return r.top() <= at.center().y() && at.center().y() <= r.bottom() && r.right() <= at.left() + 0.5;
                            });
                            const bool number = col->number.isEmpty() || std::ranges::any_of(textsOn(page, col->number), [&](const QRectF &r) {
                                return r.bottom() <= at.top() + 0.01 && r.left() <= at.center().x() && at.center().x() <= r.right();
                            });
                            placed = placed || (code && number);
                            onLine = onLine || code;
                            underNumber = underNumber || number;
                        }
                    if (!placed)
                        faults << QStringLiteral("table %1, line %2, column %3: %4 %5 %6")
                                      .arg(t->code, l.code, col->number, c.field, shown,
                                           !printed   ? QStringLiteral("not printed")
                                           : !onLine  ? QStringLiteral("printed on no line of that code")
                                           : !underNumber ? QStringLiteral("printed under no column of that number")
                                                          : QStringLiteral("printed elsewhere"));
                }
    for (const QString &f : faults)
        qWarning().noquote() << f;
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 faults (above)").arg(faults.size())));
}

void TestFssPrint::titleRefusesAFreeTextAddress_data()
{
    QTest::addColumn<int>("nmp");
    QTest::addColumn<QString>("templ");
    QTest::newRow("2013 first quarter") << 13201 << "p_a12fss4";
    QTest::newRow("2013 half-year") << 13202 << "p_a13fss4";
    QTest::newRow("2014") << 14201 << "p_a14fss4";
    QTest::newRow("2015") << 15203 << "p_a15fss4";
    QTest::newRow("2016 half-year") << 16202 << "p_a16fss4";
    QTest::newRow("2016 nine months") << 16203 << "p_a16fss4_3";
    QTest::newRow("2017 half-year") << 17202 << "p_a17fss4";
    QTest::newRow("2017 nine months") << 17203 << "p_a17fss4_3";
}

// Every template's title page lays the address out in its parts: a formed report
// whose address is free text is refused before the preview in the file's words, led
// to the organisation card and to forming again, and no box is printed empty; the
// address entered by parts, the title prints every one of them.
void TestFssPrint::titleRefusesAFreeTextAddress()
{
    QFETCH(int, nmp);
    QFETCH(QString, templ);
    const FssEdition e = FssEditionForPeriod(nmp);
    const qint64 nmr = titledReport(nmp, {{"STS", "*"}}, {{"ADR", "125009, г. Москва, ул. Тверская, д. 1, кв. 3"}});
    {
        Tzr_dlgAnswers answers;
        QCOMPARE(PrintFss4(e, nullptr, nmr, templ, true), -1);   // no preview
        QCOMPARE(answers.Seen.size(), 1);
        QCOMPARE(answers.Seen[0].Text2, QStringLiteral("= Запрет ="));
        QCOMPARE(answers.Seen[0].Text3,
                 QStringLiteral("адрес записан текстом, не по частям карточки адреса (исправьте: закройте окно отчета, затем "
                                "Справочники → Организация, поле «Адрес», затем расформируйте и сформируйте отчет заново)"));
    }
    set(FssYearOf(e).table, QStringLiteral("NMR"), nmr,
        {{"ADR", "101000,77,Центральный,Москва г,Зеленоград,Тверская ул,1,2,3"}});
    QString printed;
    testkit::when<Tzr_pp>([&](Tzr_pp *pp) {
        for (const report::PreparedPage &page : pp->frxReport.pages())
            printed += testkit::pageTexts(page).join(QLatin1Char('|')) + QLatin1Char('|');
        pp->close();
    });
    QVERIFY(PrintFss4(e, nullptr, nmr, templ, true) > 0);
    for (const char *part : {"101000", "Москва г", "Центральный", "Зеленоград", "Тверская ул"})
        QVERIFY2(printed.contains(QString::fromUtf8(part)), qPrintable(QString::fromUtf8(part) + QStringLiteral(": ") + printed.left(600)));
}

TESTKIT_REGISTER(TestFssPrint)
#include "tst_fss_print.moc"
