// 4-FSS: for every edition of the form, a report with distinct values in every
// headcount, code part and list row, formed as its window forms it (the pages counted
// on its template, the file's name given), printed and exported. The headcounts and
// the insurer's code stand on the title page's lines of their captions, each list
// row's figures on the printed line of that row.
#include "paper.h"

#include "fsskit.h"

#include "fss4/fss.h"
#include "fss4/fss_dm.h"
#include "fss4/fss_forms.h"
#include "fss4/fss_pp.h"
#include "fss4/fss_report.h"
#include "fss4/fss_xml.h"
#include "platform/common/decimal.h"
#include "platform/db/database.h"
#include "testkit/program.h"
#include "testkit/testkit.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>

namespace {

QVariant money(const QString &text)
{
    return Decimal::parse(text)->toVariant();
}

// Row n of a list: a person, a patent or a receiving organisation, with amounts no
// other row or column shares.
QVariantMap listRow(const fss::Child &list, int n)
{
    auto amount = [n](int base, int cents) { return money(QStringLiteral("%1.%2").arg(base + n * 10).arg(cents, 2, 10, QLatin1Char('0'))); };
    if (list.role == QLatin1String("C"))
        return {{"DOK", QStringLiteral("7700140%1").arg(n)}, {"PAT", "12"}, {"DAT1", QDate(2014, 1, 1)},
                {"DAT2", QDate(2014, 12, 31)}, {"SUMN", amount(1000, 11)}, {"SUM1", amount(20000, 0)},
                {"SUM2", amount(20100, 0)}, {"SUM3", amount(20200, 55)}};
    if (list.role == QLatin1String("D"))
        return {{"RFSS", QStringLiteral("780000000%1").arg(n)}, {"INN", QStringLiteral("78010000%1").arg(n)},
                {"OKVED", "45.21"}, {"T61P05", 3 + n}, {"T61P06", amount(90000, 16)}, {"T61P07", amount(8000, 17)},
                {"T61P08", amount(30000, 18)}, {"T61P09", amount(2000, 19)}, {"T61P10", amount(31000, 21)},
                {"T61P11", amount(2100, 22)}, {"T61P12", amount(32000, 23)}, {"T61P13", amount(2200, 24)},
                {"T61P14", money(QStringLiteral("1.7"))}, {"T61P15", money(QStringLiteral("1.85"))}};
    QVariantMap row{{"INS", n}, {"FM", QStringLiteral("Сидоров%1").arg(n)}, {"IM", "Иван"}, {"OT", "Ильич"}};
    if (list.calc == fss::ChildCalc::Persons2014)
        row.insert({{"DAT1", QDate(2013, 1, 1)}, {"DAT2", QDate(2015, 1, 1)}, {"SUMN", amount(1000, 11)},
                    {"SUM1", amount(20000, 0)}, {"SUM2", amount(20100, 0)}, {"SUM3", amount(20200, 55)}});
    else
        row.insert({{"INN", QStringLiteral("50010073225%1").arg(n)}, {"NST", "112-233-445 95"}, {"GRA", "860"}});
    return row;
}

// The values at `path` under `caption`, where the file has them (the headcounts move
// from the title to table 6 and back between the editions).
void addPresent(QVector<testkit::PaperValue> &values, const QString &xml, const QString &path, const QString &caption)
{
    for (const QString &v : testkit::xmlValues(xml, path))
        values.append({caption, v});
}

// The figures of the file and the captions they are printed under; with `baseTable`,
// also those of the table of the base for the contributions (6 in 2016, 1 from 2017),
// each on its line.
QVector<testkit::PaperValue> fileValues(const QString &xml, bool baseTable)
{
    QVector<testkit::PaperValue> out;
    if (baseTable) {
        const QList<std::pair<const char *, const char *>> lines{
            {"Суммы, не подлежащие обложению", "NC NC1 NC2 NC3"},
            {"Итого база для начисления", "T1R3C2 C1 C2 C3"},
            {"из них: сумма выплат в пользу", "T1R5C2 I1 I2 I3"},
            {"Размер страхового тарифа в", "RATE_MIS"},
            {"Скидка к страховому тарифу", "RATE_DEC"},
            {"Надбавка к страховому тарифу", "RATE_INC"},
            {"Дата установления надбавки", "INC_DATE"}};
        for (const auto &[caption, attrs] : lines)
            for (const QString &a : QString::fromLatin1(attrs).split(QLatin1Char(' '))) {
                const QStringList v = testkit::xmlValues(xml, QStringLiteral("F4REPORT/F4INFO/@") + a);
                out.append({QString::fromUtf8(caption), v.isEmpty() ? QString() : testkit::paperDate(v.first())});
            }
    }
    const QList<std::pair<const char *, const char *>> title{
        {"Среднесписочная численность работников", "T1R1C2"}, {"из них: женщин", "T1R2C2"},
        {"Численность работающих инвалидов", "T1R4C2"}, {"вредными и (или) опасными", "T1R6C2"},
        {"Шифр", "TaxType"}, {"Шифр", "TaxType2"}, {"Шифр", "TaxType3"}};
    for (const auto &[caption, attr] : title)
        for (const char *element : {"TITLE", "F4INFO"})
            addPresent(out, xml, QStringLiteral("F4REPORT/%1/@%2").arg(QLatin1String(element), QLatin1String(attr)),
                       QString::fromUtf8(caption));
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
        QStringList names = testkit::xmlValues(xml, at + QLatin1String(l.name));
        // The file pads a patent's number with zeros; the paper shows it as typed.
        for (QString &n : names)
            n.remove(QRegularExpression(QStringLiteral("^0+")));
        for (const QString &f : QString::fromLatin1(l.figures).split(QLatin1Char(' '))) {
            const QStringList figures = testkit::xmlValues(xml, at + f);
            for (qsizetype i = 0; i < figures.size() && i < names.size(); ++i)
                out.append({names[i], figures[i]});
        }
    }
    return out;
}

PaperCase fss4Paper(int nmp, int figures)
{
    if (!FindFssEdition(FssEdition::A14))
        RegisterFssFamily();
    fsskit::ensureDataModules();
    const QString templ = fss::PrintTemplate(nmp);
    testkit::installTemplate(templ);

    const FssEdition e = FssEditionForPeriod(nmp);
    const fss::Year &y = FssYearOf(e);
    const qint64 nmr = fsskit::newReport(nmp, QDate(2000 + nmp / 1000, 10, 12));
    QVariantMap title{{"INN", "770123456789"}, {"KPP", "770101001"}, {"OGRN", "1027700000001"}, {"RFSS", "7701000001"},
                      {"RFSSKP", "77011"}, {"OKVED", "85.11"}, {"ORG", "ООО Бумага"}, {"LIC", "ul"},
                      {"ADR", "101000,77,,Москва г,,Тверская ул,1,2,3"}, {"TLF", "4951234567"}, {"KL1", 4817},
                      {"KL2", 2391}, {"KL3", 605}, {"KL4", 1742}, {"SH1", "131"}, {"SH2", "03"}, {"SH3", "01"},
                      {"FMO", "Петров"}, {"IMO", "Петр"}, {"OTO", "Петрович"}, {"OTV", "1"}};
    if (y.column(QStringLiteral("OKATO")))
        title.insert(QStringLiteral("OKATO"), QStringLiteral("45286585000"));
    // The table of the base (6 in 2016, 1 from 2017): every figure its own (the bases
    // since the start of the year and the base for the contributions come from them).
    const bool baseTable = nmp >= 16201;
    if (baseTable)
        title.insert({{"T60P03N", money("1001.11")}, {"T60P03M1", money("2002.22")}, {"T60P03M2", money("2003.33")},
                      {"T60P03M3", money("2004.44")}, {"T60P05N", money("101.01")}, {"T60P05M1", money("202.02")},
                      {"T60P05M2", money("203.03")}, {"T60P05M3", money("204.04")}, {"T60P04N", money("311.11")},
                      {"T60P04M1", money("322.22")}, {"T60P04M2", money("333.33")}, {"T60P04M3", money("344.44")},
                      {"T60P06", money("1.7")}, {"T60P07", 12}, {"T60P09", 14}, {"T60P08", QDate(2017, 3, 1)}});
    fsskit::set(y.table, QStringLiteral("NMR"), nmr, title);
    // A person of a list is an employee whose card says what the list row keeps of him.
    QList<qint64> employees;
    for (int n = 1; n <= 3; ++n)
        employees << paper::insertRow(QStringLiteral("PASPO"), "INS",
                                      {{"FM", QStringLiteral("Сидоров%1").arg(n)}, {"IM", QStringLiteral("Иван")},
                                       {"OT", QStringLiteral("Ильич")}, {"INN", QStringLiteral("50010073225%1").arg(n)},
                                       {"NST", QStringLiteral("112-233-445 95")}, {"GRA", QStringLiteral("860")}});
    for (const fss::Child &list : y.children)
        if (list.role != QLatin1String("A"))
            for (int n = 1; n <= 3; ++n) {
                QVariantMap row = listRow(list, n);
                if (row.contains(QStringLiteral("INS")))
                    row.insert(QStringLiteral("INS"), employees.at(n - 1));
                fsskit::addListRow(list, nmr, row);
            }

    const auto form = [e, nmr, templ, nmp] {
        fss::UnformReport(fsskit::db(), e, nmr);
        const int pages = FindFssEdition(e)->Print(nullptr, nmr, templ, false);
        paper::need(pages > 0, QStringLiteral("no pages counted on ") + templ);
        const QVariantMap reg{{"N", nmr}};
        const QString name = fss::ExportFileName(e, QStringLiteral("7701000001"), QString(),
                                                 fsskit::db().selectValue(QStringLiteral("select GOD from AFSS4_REF(:N)"), reg).toString(),
                                                 fsskit::db().selectValue(QStringLiteral("select PER from AFSS4_REF(:N)"), reg).toString());
        fss::FormReport(fsskit::db(), e, nmr, pages, name);
        return name;
    };
    const QString name = form();

    // Printed as the report window prints it, and its file written.
    const auto print = [e, nmr, templ] {
        TFss4_dm *dm = FindFssEdition(e)->DataModule();
        dm->OpenReport(nmr);
        TFss4_pp pp(e, nullptr);
        pp.Nmr = nmr;
        pp.ReportName = templ;
        pp.ShowPreview = false;
        pp.FormShow();
        dm->CloseReport();
        paper::need(pp.frxReport.errors().isEmpty(), pp.frxReport.errors().join(QLatin1Char('\n')));
        return pp.frxReport.pages();
    };
    const auto written = [nmr, name] {
        const fss::xml::Report r = fss::xml::Load(fsskit::db(), nmr);
        paper::need(fss::xml::Refusals(r).Text().isEmpty(), fss::xml::Refusals(r).Text());
        QFile f(testkit::tempDir() + QLatin1Char('/') + name + QStringLiteral(".xml"));
        paper::need(f.open(QIODevice::WriteOnly), f.fileName());
        fss::xml::WriteF4Report(f, r);
        return f.fileName();
    };
    PaperCase c;
    c.pdf = testkit::printedPdf(print(), QStringLiteral("fss4_%1").arg(nmp));
    c.xml = written();
    c.formed = {nmr, [=] {
                    const QString file = written();
                    return paper::Shown{{templ, paper::texts(print())},
                                        {"файл 1", testkit::xmlFields(file)}};
                },
                [form] { form(); }};
    c.values = fileValues(c.xml, baseTable);
    paper::need(c.values.size() == figures,
                QStringLiteral("%1 figures in the file, %2 expected").arg(c.values.size()).arg(figures));
    return c;
}

// The editions, each with how many figures its file must show on paper. Title: four
// headcounts and three code parts to 2016, three headcounts from 2017. Lists of three
// rows: 3.1 four amounts each to 2014, two codes from 2015; the patents four amounts
// from 2014; 6.1 twelve figures from the nine months of 2016 (1.1 in 2017); the table
// of the base (6 in 2016, 1 from 2017) sixteen figures on seven lines.
const bool fss4Rows = [] {
    const struct {
        const char *name;
        int nmp, figures;
        const char *declared;
    } editions[] = {{"4-ФСС 2013 первый квартал", 13201, 7 + 12, "4-ФСС 2012–2013"},
                    {"4-ФСС 2013 полугодие", 13202, 7 + 12, "4-ФСС 2012–2013"},
                    {"4-ФСС 2014", 14202, 7 + 12 + 12, "4-ФСС 2014"},
                    {"4-ФСС 2015", 15203, 7 + 6 + 12, "4-ФСС 2015"},
                    {"4-ФСС 2016 полугодие", 16202, 7 + 6 + 12 + 16, "4-ФСС 2016–2017"},
                    {"4-ФСС 2016 девять месяцев", 16203, 7 + 6 + 12 + 36 + 16, "4-ФСС 2016–2017"},
                    {"4-ФСС 2017 полугодие", 17202, 3 + 36 + 16, "4-ФСС 2016–2017"},
                    {"4-ФСС 2017 девять месяцев", 17203, 3 + 36 + 16, "4-ФСС 2016–2017"},
                    {"4-ФСС 2018", 18201, 3 + 36 + 16, "4-ФСС 2016–2017"}};
    for (const auto &ed : editions)
        paper::addRow(__FILE__, __LINE__, ed.name, [nmp = ed.nmp, figures = ed.figures] { return fss4Paper(nmp, figures); },
                      ed.declared);
    return true;
}();

}
