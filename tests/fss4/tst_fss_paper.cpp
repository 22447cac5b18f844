// The printed 4-FSS form beside its file, for every edition: a report with distinct
// values in every headcount, code and list row is formed, printed (the preview's
// pages exported to PDF, read with pdftotext) and exported, and each figure of the
// file stands on the printed line of its own caption.
#include "core/zr_pp.h"
#include "fss4/fss_forms.h"
#include "fss4/fss_pp.h"
#include "fss4/fss_report.h"
#include "fss4/fss_xml.h"
#include "fsskit.h"
#include "platform/db/database.h"
#include "platform/report/exporter.h"
#include "testkit/program.h"
#include "testkit/suite.h"
#include "testkit/testkit.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QXmlStreamReader>

using namespace fsskit;

namespace {

struct PaperValue {
    QString caption;
    QString value;
};

struct PaperCase {
    QString pdf;
    QString xml;
    QVector<PaperValue> values;
};

// Pages of lines, as pdftotext -layout lays them out.
QVector<QStringList> pdfLines(const QString &pdf)
{
    QProcess pt;
    pt.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!pt.waitForFinished(60000))
        return {};
    QVector<QStringList> pages;
    for (const QString &page : QString::fromUtf8(pt.readAllStandardOutput()).split(QLatin1Char('\f')))
        pages << page.split(QLatin1Char('\n'));
    return pages;
}

// The values of "ROOT/A/@attr" in the order of the file.
QStringList xmlValues(const QString &xml, const QString &path)
{
    QFile f(xml);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QStringList elements = path.section(QStringLiteral("/@"), 0, 0).split(QLatin1Char('/'));
    const QString attr = path.section(QStringLiteral("/@"), 1);
    QXmlStreamReader r(&f);
    r.setNamespaceProcessing(false);
    QStringList at, out;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            at << r.name().toString();
            if (at == elements && r.attributes().hasAttribute(attr))
                out << r.attributes().value(attr).toString();
        } else if (r.isEndElement()) {
            at.removeLast();
        }
    }
    return out;
}

// A line as compared: no blanks (boxed digits and an amount's thousands run
// together), a decimal comma read as a point.
QString compared(QString s)
{
    s.remove(QRegularExpression(QStringLiteral("\\s")));
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    return s;
}

// Each value that stands on no printed line holding its caption, with the line that
// holds the caption.
QStringList paperFaults(const QVector<QStringList> &pages, const QVector<PaperValue> &values)
{
    QStringList faults;
    for (const PaperValue &v : values) {
        const QString caption = compared(v.caption), value = compared(v.value);
        bool found = false;
        QString near;
        for (const QStringList &lines : pages)
            for (const QString &line : lines) {
                const QString c = compared(line);
                if (!c.contains(caption))
                    continue;
                if (near.isEmpty())
                    near = line.simplified();
                found = found || QString(c).remove(caption).contains(value);
            }
        if (!found)
            faults << QStringLiteral("%1: %2 — %3").arg(v.caption, v.value, near.isEmpty() ? QStringLiteral("не напечатано") : near);
    }
    return faults;
}

// The report's distinct title values: headcounts, the insurer's code.
QVariantMap title(int nmp)
{
    QVariantMap t{{"INN", "770123456789"}, {"KPP", "770101001"}, {"OGRN", "1027700000001"}, {"RFSS", "7701000001"},
                  {"RFSSKP", "77011"}, {"OKVED", "85.11"}, {"ORG", "ООО Бумага"}, {"LIC", "ul"},
                  {"ADR", "101000,77,,Москва г,,Тверская ул,1,2,3"}, {"TLF", "4951234567"}, {"KL1", 4817},
                  {"KL2", 2391}, {"KL3", 605}, {"KL4", 1742}, {"SH1", "131"}, {"SH2", "03"}, {"SH3", "01"},
                  {"FMO", "Петров"}, {"IMO", "Петр"}, {"OTO", "Петрович"}, {"OTV", "1"}};
    if (nmp < 14000)
        t.insert(QStringLiteral("OKATO"), QStringLiteral("45286585000"));
    return t;
}

// Row n of a list with amounts no other row or column shares.
QVariantMap distinctRow(const fss::Child &list, int n)
{
    QVariantMap row = listRow(list, n);
    auto amount = [n](int base, int cents) { return dec(QByteArray::number(base + n * 10) + '.' + QByteArray::number(cents)); };
    if (list.role == QLatin1String("D")) {
        row.insert({{"T61P05", 3 + n}, {"T61P06", amount(90000, 16)}, {"T61P07", amount(8000, 17)},
                    {"T61P08", amount(30000, 18)}, {"T61P09", amount(2000, 19)}, {"T61P10", amount(31000, 21)},
                    {"T61P11", amount(2100, 22)}, {"T61P12", amount(32000, 23)}, {"T61P13", amount(2200, 24)},
                    {"T61P14", dec("1.7")}, {"T61P15", dec("1.85")}});
    } else if (row.contains(QStringLiteral("SUMN"))) {
        row.insert({{"SUMN", amount(1000, 11)}, {"SUM1", amount(20000, 0)}, {"SUM2", amount(20100, 0)},
                    {"SUM3", amount(20200, 55)}});
    } else if (row.contains(QStringLiteral("INN"))) {
        row.insert(QStringLiteral("INN"), QStringLiteral("50010073225%1").arg(n));
    }
    return row;
}

// The figures of the file and the captions they are printed under: the title's
// (in TITLE, some in F4INFO from 2016), then each list row's, under the row's name.
QVector<PaperValue> fileValues(const QString &xml)
{
    QVector<PaperValue> out;
    const QList<std::pair<const char *, const char *>> title{
        {"Среднесписочная численность работников", "T1R1C2"}, {"из них: женщин", "T1R2C2"},
        {"Численность работающих инвалидов", "T1R4C2"}, {"вредными и (или) опасными", "T1R6C2"},
        {"Шифр", "TaxType"}, {"Шифр", "TaxType2"}, {"Шифр", "TaxType3"}};
    for (const auto &[caption, attr] : title)
        for (const char *element : {"TITLE", "F4INFO"})
            for (const QString &v : xmlValues(xml, QStringLiteral("F4REPORT/%1/@%2").arg(QLatin1String(element), QLatin1String(attr))))
                out.append({QString::fromUtf8(caption), v});
    struct Rows {
        const char *element;
        const char *name;      // the attribute naming the row on paper
        const char *figures;
    };
    const QList<Rows> lists{{"F4INF1/F4INVAL", "LNAME", "S S1 S2 S3"},
                            {"F4INF1/F4INOST", "LNAME", "INN GR"},
                            {"F4INF1/F4PAT", "NUM", "S S1 S2 S3"},
                            {"F4DOGOV", "REG_NUM_P", "INN_P WRK_P FOT_P FOTINV_P C1 I1 C2 I2 C3 I3 RATE_MIS_P MIS_ALL_P"}};
    for (const Rows &l : lists) {
        const QString at = QStringLiteral("F4REPORT/") + QLatin1String(l.element) + QStringLiteral("/@");
        QStringList names = xmlValues(xml, at + QLatin1String(l.name));
        // The file pads a patent's number with zeros; the paper shows it as typed.
        for (QString &n : names)
            n.remove(QRegularExpression(QStringLiteral("^0+")));
        for (const QString &f : QString::fromLatin1(l.figures).split(QLatin1Char(' '))) {
            const QStringList values = xmlValues(xml, at + f);
            for (qsizetype i = 0; i < values.size() && i < names.size(); ++i)
                out.append({names[i], values[i]});
        }
    }
    return out;
}

// A report of period nmp with distinct values, formed as the report window forms it
// (its pages counted on its template, the file's name given), printed to PDF and
// exported; empty paths when a step failed.
PaperCase fss4Paper(int nmp)
{
    db().execute(QStringLiteral("delete from AFSS4"));
    const FssEdition e = FssEditionForPeriod(nmp);
    const fss::Year &y = FssYearOf(e);
    const qint64 nmr = newReport(nmp, QDate(2000 + nmp / 1000, 10, 12));
    set(y.table, QStringLiteral("NMR"), nmr, title(nmp));
    for (const fss::Child &list : y.children)
        if (list.role != QLatin1String("A"))
            for (int n = 1; n <= 3; ++n)
                addListRow(list, nmr, distinctRow(list, n));

    const QString templ = fss::PrintTemplate(nmp);
    const int pages = FindFssEdition(e)->Print(nullptr, nmr, templ, false);
    if (pages <= 0)
        return {};
    const QVariantMap reg{{"N", nmr}};
    const QString name = fss::ExportFileName(e, QStringLiteral("7701000001"), QString(),
                                             db().selectValue(QStringLiteral("select GOD from AFSS4_REF(:N)"), reg).toString(),
                                             db().selectValue(QStringLiteral("select PER from AFSS4_REF(:N)"), reg).toString());
    fss::FormReport(db(), e, nmr, pages, name);

    PaperCase c;
    const QString dir = testkit::tempDir() + QStringLiteral("/fsspaper_%1").arg(nmp);
    QDir(dir).removeRecursively();
    TFss4_dm *dm = FindFssEdition(e)->DataModule();
    dm->OpenReport(nmr);
    {
        TFss4_pp pp(e, nullptr);
        pp.Nmr = nmr;
        pp.ReportName = templ;
        pp.ShowPreview = false;
        pp.FormShow();
        if (pp.frxReport.errors().isEmpty())
            c.pdf = report::exportToFolder(pp.frxReport.pages(), report::ExportKind::Pdf, dir);
    }
    dm->CloseReport();

    const fss::xml::Report r = fss::xml::Load(db(), nmr);
    if (!fss::xml::Refusals(r).Text().isEmpty())
        return {};
    QFile f(dir + QLatin1Char('/') + name + QStringLiteral(".xml"));
    if (!f.open(QIODevice::WriteOnly))
        return {};
    fss::xml::Write(f, r);
    f.close();
    c.xml = f.fileName();
    c.values = fileValues(c.xml);
    return c;
}

}

class TestFssPaper : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void paperAndFileAgree_data();
    void paperAndFileAgree();
};

void TestFssPaper::initTestCase()
{
    ensureDataModules();
    for (const char *t : {"p_a12fss4", "p_a13fss4", "p_a14fss4", "p_a15fss4", "p_a16fss4", "p_a16fss4_3", "p_a17fss4", "p_a17fss4_3"})
        testkit::installTemplate(QLatin1String(t));
}

void TestFssPaper::paperAndFileAgree_data()
{
    QTest::addColumn<int>("nmp");
    QTest::addColumn<int>("figures");   // how many figures of the file the paper must show
    // Title: four headcounts and three code parts to 2016, three headcounts from 2017.
    // Lists of three rows: 3.1 four amounts each to 2014, two codes from 2015; the
    // patents four amounts from 2014; 6.1 twelve figures from the nine months of 2016.
    QTest::newRow("2013 first quarter") << 13201 << 7 + 12;
    QTest::newRow("2013 half-year") << 13202 << 7 + 12;
    QTest::newRow("2014") << 14202 << 7 + 12 + 12;
    QTest::newRow("2015") << 15203 << 7 + 6 + 12;
    QTest::newRow("2016 half-year") << 16202 << 7 + 6 + 12;
    QTest::newRow("2016 nine months") << 16203 << 7 + 6 + 12 + 36;
    QTest::newRow("2017 half-year") << 17202 << 3 + 36;
    QTest::newRow("2017 nine months") << 17203 << 3 + 36;
    QTest::newRow("2018") << 18201 << 3 + 36;
}

void TestFssPaper::paperAndFileAgree()
{
    QFETCH(int, nmp);
    QFETCH(int, figures);
    const PaperCase c = fss4Paper(nmp);
    QVERIFY(!c.pdf.isEmpty());
    QVERIFY(!c.xml.isEmpty());
    QCOMPARE(c.values.size(), figures);
    const QStringList faults = paperFaults(pdfLines(c.pdf), c.values);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

TESTKIT_REGISTER(TestFssPaper)
#include "tst_fss_paper.moc"
