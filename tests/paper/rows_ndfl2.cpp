// 2-NDFL: a register of 2016 formed, each person's certificate printed as the
// certificate card prints it, and the file exported from the formed register.
#include "paper.h"

#include "core/zr_dm.h"
#include "ndfl/ndfl2/a10ndfl2_dm.h"
#include "ndfl/ndfl2/a10ndfl2_doc.h"
#include "ndfl/ndfl2/a10ndfl2a_bk.h"
#include "ndfl/ndfl2/a10ndfl2_exp_class.h"
#include "ndfl/ndfl2/a10ndfl2_pp.h"
#include "ndfl/ndfl2/andfl2_dm.h"
#include "ndfl/ndfl2/andfl2_mf.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/ui/guards.h"
#include "testkit/program.h"
#include "testkit/testkit.h"

#include <QDir>
#include <memory>
#include <vector>
#include <QRegularExpression>

namespace {

using paper::insertRow;

// Shorthand for the database that zr_dm holds. The pointer is read at the call, so zr_dm must
// exist before the first use.
Database &db() { return zr_dm->db; }


// Adds one row of money to certificate `nma` and returns its key. A deduction tied to an income
// gets that income's key as `nbb`; an invalid QVariant leaves the row on its own. Here "d" marks
// the incomes and the deduction tied to one, "v" the deductions by code, which have no month.
qint64 income(qint64 nma, const QVariant &nbb, const char *dxv, const char *mes, const char *kod, double smm)
{
    return insertRow(QStringLiteral("A10NDFL2B"), "NMB",
                     {{"NMA", nma}, {"NBB", nbb}, {"DXV", QLatin1String(dxv)}, {"MES", QLatin1String(mes)},
                      {"KOD", QLatin1String(kod)}, {"SMM", smm}});
}

// A register of `year` of two persons (one of a double surname, several incomes and
// deductions, a notice of a property deduction; the other at 30 %), formed as the
// register window forms it.
struct Ndfl2Report {
    // Key of the ANDFL2 row, which the agent's row, the certificates and every later print or
    // export are looked up by.
    qint64 nmr;
    QVector<report::PreparedPage> pages;   // the certificates printed once formed
    // A path, not the text: it is what the exporter's FilePath() gave, and the testkit functions
    // read the file through it.
    QString xml;                           // the file exported once formed
    // Holds callbacks that print, export and form the register again later, so they must not refer
    // to anything local to ndfl2Report.
    FormedReport formed;
};

// Works in a fixed order: templates and windows first, then the register, its agent, the persons
// and their certificates, then forming, and only after that printing and export. The rows hang on
// each other by key, so a parent has to be inserted before its children.
Ndfl2Report ndfl2Report(int year)
{
    // Both template names depend on the year. They are kept because the same names later serve as
    // keys of what was shown.
    const QString certificate = TA10NDFL2A_bk::CertificateTemplate(year), list = TA10NDFL2_doc::RegisterTemplate(year);
    for (const QString &name : {certificate, list, QStringLiteral("p_a11ndfl2v")})
        testkit::installTemplate(name);
    // The module's data modules, as the register window has them, kept for the table of
    // formed reports, which prints the report again.
    static TANDFL2_mf *mf = new TANDFL2_mf;

    // The period number is built from the year: 2016 gives 16 * 1000 + 101 = 16101, and 2010 gives
    // 10101. The register is dated 21 March of the year after the incomes.
    const qint64 nmr = insertRow(QStringLiteral("ANDFL2"), "NMR",
                                 {{"DAT", QDate(year + 1, 3, 21)}, {"DOK", 1}, {"NMP", (year - 2000) * 1000 + 101}, {"KOR", 0},
                                  {"OKATO", QStringLiteral("45383000")}, {"SPP", QStringLiteral("1")}});
    // The agent's details, joined to the register by NMR. The INN has ten digits, so in the twelve
    // boxes checked further down two stay unused.
    db().execute(QStringLiteral("insert into A10NDFL2 (NMR, IFNS1, IFNS2, LIC, ORG, INN, KPP, TLF, OTV, FMO, IMO, OTO) values "
                                "(:N, '7702', '7703', 'ul', 'ООО Справка', '7706543210', '770645002', '84957654321', '1', "
                                "'Подписнов', 'Павел', 'Петрович')"),
                 {{"N", nmr}});
    // Inserts an employee's card and returns its INS, which the certificate row then refers to.
    // The Cyrillic arguments go through fromUtf8; the INN is plain digits, so Latin-1 is enough
    // for it.
    const auto person = [](const char *fm, const char *im, const char *ot, const char *inn, const QDate &dr,
                           const char *nudl, const char *adr) {
        return insertRow(QStringLiteral("PASPO"), "INS",
                         {{"FM", QString::fromUtf8(fm)}, {"IM", QString::fromUtf8(im)}, {"OT", QString::fromUtf8(ot)},
                          {"INN", QLatin1String(inn)}, {"DR", dr}, {"GRA", QStringLiteral("643")},
                          {"KUDL", QStringLiteral("21")}, {"NUDL", QString::fromUtf8(nudl)}, {"ADR_P", QString::fromUtf8(adr)}});
    };
    const qint64 a = person("Доходов", "Дмитрий", "Денисович", "500100732259", QDate(1981, 6, 7), "45 02 654321",
                            "123456,77,,Москва г,,Лесная ул,17,,29");
    // A double surname longer than the 25 characters names once took.
    const char *const longSurname = "Преображенская-Воскресенская";
    // The surname has 28 characters: 14, the hyphen and 13. The 2016 row looks for it in the file
    // whole, so a cut anywhere on the way shows.
    const qint64 b = person(longSurname, "Варвара", "Викторовна", "772800123496", QDate(1975, 11, 12), "46 03 112233",
                            "654321,50,,Химки г,,Садовая ул,8,,3");
    // Доходов: three incomes, one with a deduction, a deduction of the table and a
    // notice of a property deduction (its number as long as the file allows, 20
    // characters); the second person: one income at 30 %.
    const qint64 ca = insertRow(QStringLiteral("A10NDFL2A"), "NMA",
                                {{"NMR", nmr}, {"INS", a}, {"STA", 13}, {"AVT1", QStringLiteral("a")}, {"AVT2", QStringLiteral("a")},
                                 {"SDO", 65500.77}, {"SNB", 62100.44}, {"SNI", 8073}, {"SNU", 8071}, {"SNO", 8069},
                                 {"SNL", 0}, {"SNN", 2}, {"UDATA", QDate(year, 2, 15)}, {"UDOKU", QStringLiteral("77-2016/000123456789")},
                                 {"UIFNS", QStringLiteral("7704")}});
    // The rows must agree with the totals typed into the certificate above. Incomes: 30000.11 +
    // 4500.22 + 31000.44 = 65500.77. Less the deductions 1000.33, 1400.00 and 1000.00 the base is
    // 62100.44, and 13 % of it rounds to 8073. Change an amount here and SDO, SNB and SNI have to
    // follow.
    income(ca, {}, "d", "01", "2000", 30000.11);
    // The key is kept because the deduction on the next line is tied to this income through it.
    const qint64 feb = income(ca, {}, "d", "02", "2300", 4500.22);
    income(ca, feb, "d", "02", "503", 1000.33);
    income(ca, {}, "d", "03", "2010", 31000.44);
    income(ca, {}, "v", "", "126", 1400.00);
    income(ca, {}, "v", "", "311", 1000.00);
    const qint64 cb = insertRow(QStringLiteral("A10NDFL2A"), "NMA",
                                {{"NMR", nmr}, {"INS", b}, {"STA", 30}, {"AVT1", QStringLiteral("a")}, {"AVT2", QStringLiteral("a")},
                                 {"SDO", 12345.67}, {"SNB", 12345.67}, {"SNI", 3704}, {"SNU", 3703}, {"SNO", 3702},
                                 {"SNL", 1}, {"SNN", 0}});
    // The only income of the second person equals both SDO and SNB, as there are no deductions; 30
    // % of 12345.67 is 3703.70, which rounds to the 3704 in SNI.
    income(cb, {}, "d", "07", "4800", 12345.67);

    // Formed as the register window forms it.
    const auto form = [nmr] {
        // Clearing the status first lets this lambda run again on a register already formed. It
        // comes before OpenRegister so that the window opens on the cleared row.
        db().execute(QStringLiteral("update ANDFL2 set STS = '' where NMR = :N"), {{"N", nmr}});   // unformed
        mf->OpenRegister();
        DataSet *reg = ANDFL2_dm->qANDFL2;
        // FormRegister is handed the dataset and not a key, so the dataset has to stand on this
        // register's row before the call.
        paper::need(reg->locate(QStringLiteral("NMR"), nmr), QStringLiteral("the register has no row"));
        const TRefusals problems = Ndfl2FormingProblems(nmr);
        paper::need(problems.isEmpty(), QStringLiteral("forming refused: ") + problems.Text());
        // The head is opened for this register before FormRegister, which takes it as its second
        // dataset, and the scope lasts to the end of the lambda.
        OpenScope head(*A10NDFL2_dm->qA10NDFL2, {{QStringLiteral("NMR_"), nmr}});
        paper::need(TA10NDFL2_dm::FormRegister(*reg, *A10NDFL2_dm->qA10NDFL2), QStringLiteral("the register was not formed"));
    };
    // Must come before the first print and export below, which show the register as formed.
    form();

    // Each person's certificate, as the certificate card prints it, one after the other.
    const auto certificates = [nmr, a, b, certificate] {
        QVector<report::PreparedPage> pages;
        // The order of this list is the order of the certificates in the PDF: first the person at
        // 13 %, then the one at 30 %.
        for (const qint64 ins : {a, b}) {
            OpenScope head(*A10NDFL2_dm->qA10NDFL2, {{QStringLiteral("NMR_"), nmr}});
            // Both scopes are declared before the print window. C++ destroys locals in reverse
            // order, so the window goes first and its datasets are still open until then.
            OpenScope cert(*A10NDFL2_dm->qP_A11NDFL2A, {{QStringLiteral("NMR_"), nmr}, {QStringLiteral("INS_"), ins}});
            TA10NDFL2_pp pp;
            pp.ReportName = certificate;
            pp.ShowPreview = false;
            // The name and the preview flag are set before FormShow, and the errors and pages are
            // read after it. The pages are added to the local list because `pp` ends with this
            // pass of the loop.
            pp.FormShow();
            paper::need(pp.frxReport.errors().isEmpty(), pp.frxReport.errors().join(QLatin1Char('\n')));
            pages += pp.frxReport.pages();
        }
        return pages;
    };
    // These pages belong to the first forming. The callback below calls certificates() again
    // instead of reusing them, so it shows the state at the time it runs.
    const QVector<report::PreparedPage> pages = certificates();
    // The register and the statement, as the report window prints them.
    const auto registerPrint = [nmr](const QString &name, const QList<DataSet *> &sets) {
        OpenScope head(*A10NDFL2_dm->qA10NDFL2, {{QStringLiteral("NMR_"), nmr}});
        // The number of datasets differs by report, one for the register and two for the
        // statement, so their scopes are held in a vector. It is declared before `pp` and
        // therefore outlives it.
        std::vector<std::unique_ptr<OpenScope>> open;
        for (DataSet *ds : sets)
            open.push_back(std::make_unique<OpenScope>(*ds, QVariantMap{{QStringLiteral("NMR_"), nmr}}));
        TA10NDFL2_pp pp;
        pp.ReportName = name;
        pp.ShowPreview = false;
        pp.FormShow();
        paper::need(pp.frxReport.errors().isEmpty(), pp.frxReport.errors().join(QLatin1Char('\n')));
        return paper::texts(pp.frxReport.pages());
    };

    // A folder for each year keeps the exports of the 2010, 2012, 2013 and 2016 rows apart. mkpath
    // also succeeds when the folder already exists.
    const QString folder = testkit::tempDir() + QStringLiteral("/paper_ndfl2_%1").arg(year);
    QDir().mkpath(folder);
    // Loads the register from its key at every call, so a call after another forming exports the
    // new state. A refusal stops the row before the path is returned.
    const auto written = [nmr, folder] {
        TA10NDFL2_exp_class exp(folder, TA10NDFL2_exp_class::Load(nmr));
        const TRefusals refused = exp.CheckAndRun();
        paper::need(refused.isEmpty(), QStringLiteral("the export refused the register: ") + refused.Text());
        return exp.FilePath();
    };
    const QString xml = written();
    // Captures by value, since it runs after ndfl2Report has returned. It prints the three
    // reports, exports the file and reads the window rows anew, each under its own key; `form`
    // goes along as the way to form the register again.
    FormedReport formed{nmr, [=] {
                            paper::Shown shown{
                                {certificate, paper::texts(certificates())},
                                {list, registerPrint(list, {year == 2010 ? A10NDFL2_dm->qP_A10NDFL2R : A10NDFL2_dm->qP_A11NDFL2R})},
                                {"p_a11ndfl2v", registerPrint(QStringLiteral("p_a11ndfl2v"),
                                                              {A10NDFL2_dm->qP_A11NDFL2V, A10NDFL2_dm->qP_A11NDFL2V_STA})}};
                            paper::addFiles(shown, {written()});
                            shown.insert(QStringLiteral("окно: qA10NDFL2"), paper::windowRows(*A10NDFL2_dm->qA10NDFL2, {{"NMR_", nmr}}));
                            shown.insert(QStringLiteral("окно: qA10NDFL2_DOC"),
                                         paper::windowRows(*A10NDFL2_dm->qA10NDFL2_DOC, {{"NMR_", nmr}, {"IND_", "FIO"}},
                                                             QStringLiteral("NMA")));
                            // Both persons' rows are gathered under one key: operator[] creates
                            // the entry empty the first time and += appends to it, where insert
                            // would keep the second person alone.
                            for (const qint64 ins : {a, b})
                                shown[QStringLiteral("окно: qA10NDFL2A")] +=
                                    paper::windowRows(*A10NDFL2_dm->qA10NDFL2A, {{"NMR_", nmr}, {"INS_", ins}});
                            return shown;
                        },
                        form};
    return {nmr, pages, xml, formed};
}

}

PAPER_FORMED_ROW("2-НДФЛ 2016", "2-НДФЛ", [] {
    const Ndfl2Report r = ndfl2Report(2016);
    const QString &xml = r.xml;
    const char *const longSurname = "Преображенская-Воскресенская";
    PaperCase c{testkit::printedPdf(r.pages, QStringLiteral("ndfl2")), xml, {}};
    c.formed = r.formed;

    // What the file leaves out, paper leaves blank: the incomes of January and March
    // carry no deduction, so their lines show no deduction amount (a "0,00" there
    // would be a deduction the file does not hold). Section 4 heads its columns.
    const QVector<QStringList> printed = testkit::pdfLines(c.pdf);
    // A line holding the amount, whatever blanks group its thousands and whichever
    // mark parts its kopecks.
    const auto lineWith = [&](const QString &amount) -> QString {
        // The search goes over a copy without blanks and with commas, so "30 000.11" is found as
        // "30000,11". The line returned is the printed one, because the check that follows needs
        // its blanks to tell columns apart. No match gives an empty string.
        for (const QStringList &page : printed)
            for (const QString &line : page) {
                QString bare = line;
                bare.remove(QLatin1Char(' ')).remove(QChar(0x00A0)).replace(QLatin1Char('.'), QLatin1Char(','));
                if (bare.contains(amount))
                    return line;
            }
        return {};
    };
    for (const char *income : {"30000,11", "31000,44"}) {
        const QString line = lineWith(QString::fromUtf8(income));
        // Without this check a missing line would pass the next one, since an empty string holds
        // no "0,00" either.
        paper::need(!line.isEmpty(), QStringLiteral("no income line ") + QString::fromUtf8(income));
        // Matches a zero amount standing alone between blanks or at an end of the line. In "1
        // 000,00" the last "0,00" follows another zero and not a blank, so it does not count.
        paper::need(!line.contains(QRegularExpression(QStringLiteral("(^|\\s)0[,.]00(\\s|$)"))),
                    QStringLiteral("an income without a deduction prints a deduction amount: ") + line);
    }
    // Becomes true at the first heading of section 4 whose next line has "Код" and whose next two
    // lines together have "вычета", as the column heading may wrap. A heading on the last line of
    // a page is not counted.
    bool section4Headed = false;
    for (const QStringList &page : printed)
        for (int i = 0; i + 1 < page.size(); ++i)
            if (page.at(i).contains(QStringLiteral("4. Стандартные")))
                section4Headed = section4Headed
                                 || (page.at(i + 1).contains(QStringLiteral("Код")) && page.mid(i + 1, 2).join(QLatin1Char(' ')).contains(QStringLiteral("вычета")));
    paper::need(section4Headed, QStringLiteral("section 4 has no column headings"));

    // The register's figures on every certificate.
    testkit::addFileValues(c.values, xml, QStringLiteral("Файл/СвРекв/@ОКТМО"), QStringLiteral("Код ОКТМО (ОКАТО)"));
    testkit::addFileValues(c.values, xml, QStringLiteral("Файл/СвРекв/@ПризнакФ"), QStringLiteral("Признак"));
    // The agent's INN in its twelve boxes, the unused ones dashed.
    testkit::addBoxedValue(c.values, xml, QStringLiteral("Файл/СвРекв/СвЮЛ/@ИННЮЛ"), QStringLiteral("ИНН"), 12);
    testkit::addFileValues(c.values, xml, QStringLiteral("Файл/СвРекв/СвЮЛ/@КПП"), QStringLiteral("КПП"));
    const QStringList surnames = testkit::xmlValues(xml, QStringLiteral("Файл/Документ/ПолучДох/ФИО/@Фамилия"));
    // Compared without regard to case, so the test is about the surname's length and not about how
    // the file writes its letters.
    paper::need(surnames.contains(QString::fromUtf8(longSurname), Qt::CaseInsensitive),
                QStringLiteral("the file's surnames: ") + surnames.join(QStringLiteral(", ")));
    // Each document on the certificate headed with its number.
    const QStringList numbers = testkit::xmlValues(xml, QStringLiteral("Файл/Документ/@НомСпр"));
    for (int i = 0; i < numbers.size(); ++i) {
        // XPath counts from 1 and the list from 0, hence i + 1: the first number belongs to
        // Документ[1].
        const QString doc = QStringLiteral("Файл/Документ[%1]/").arg(i + 1);
        const QString year = testkit::xmlValues(xml, doc + QStringLiteral("@ОтчетГод")).value(0);
        const QString heading = QStringLiteral("Справка о доходах физического лица за %1 год № %2").arg(year, numbers.at(i));
        for (const char *a : {"ОтчетГод", "НомСпр", "ДатаДок"})
            testkit::addFileValues(c.values, xml, doc + QStringLiteral("@") + QString::fromUtf8(a),
                                   QStringLiteral("Справка о доходах физического лица за"));
        // Both certificates carry the same captions, so the values of a document are tied to its
        // own heading, which its year and number make distinct.
        const QStringList under{heading};
        struct { const char *path, *caption; } fields[] = {
            {"@Признак", "Признак"}, {"@НомКорр", "Корректировка"}, {"@КодНО", "в ИФНС (код)"},
            {"СвНА/@ОКТМО", "Код ОКТМО (ОКАТО)"}, {"СвНА/@Тлф", "Телефон"},
            {"СвНА/СвНАЮЛ/@КПП", "КПП"}, {"СвНА/СвНАЮЛ/@НаимОрг", "Налоговый агент"},
            {"ПолучДох/@ИННФЛ", "ИНН в РФ"}, {"ПолучДох/@Статус", "Статус налогоплательщика"},
            {"ПолучДох/ФИО/@*", "Фамилия Имя Отчество"}, {"ПолучДох/@ДатаРожд", "Дата рождения"},
            {"ПолучДох/@Гражд", "Гражданство (код)"}, {"ПолучДох/УдЛичнФЛ/@КодУдЛичн", "Код документа"},
            {"ПолучДох/УдЛичнФЛ/@СерНомДок", "Серия и номер документа"},
            {"ПолучДох/АдрМЖРФ/@Индекс", "Адрес в РФ: индекс"}, {"ПолучДох/АдрМЖРФ/@КодРегион", "регион"},
            {"ПолучДох/АдрМЖРФ/@Город", "регион"}, {"ПолучДох/АдрМЖРФ/@Улица", "улица"},
            {"ПолучДох/АдрМЖРФ/@Дом", "дом"}, {"ПолучДох/АдрМЖРФ/@Кварт", "кв."},
            {"СведДох/@Ставка", "3. Доходы, облагаемые по ставке"},
            {"СведДох/СумИтНалПер/@СумДохОбщ", "Общая сумма дохода"}, {"СведДох/СумИтНалПер/@НалБаза", "Налоговая база"},
            {"СведДох/СумИтНалПер/@НалИсчисл", "Сумма налога исчисленная"},
            {"СведДох/СумИтНалПер/@АвансПлатФикс", "Сумма фиксированных авансовых платежей"},
            {"СведДох/СумИтНалПер/@НалУдерж", "Сумма налога удержанная"},
            {"СведДох/СумИтНалПер/@НалПеречисл", "Сумма налога перечисленная"},
            {"СведДох/СумИтНалПер/@НалУдержЛиш", "Сумма налога, излишне удержанная"},
            {"СведДох/СумИтНалПер/@НалНеУдерж", "Сумма налога, не удержанная"},
        };
        // The paths in the table are relative to the document and get its prefix here. "@*" stands
        // for all attributes of the element, and two paths may share a caption, as the region and
        // the town do.
        for (const auto &f : fields)
            testkit::addFileValues(c.values, xml, doc + QString::fromUtf8(f.path), QString::fromUtf8(f.caption), 0, under);
        testkit::addBoxedValue(c.values, xml, doc + QStringLiteral("СвНА/СвНАЮЛ/@ИННЮЛ"), QStringLiteral("ИНН"), 12, 0, under);
        // The incomes by month and code, each with the deductions attached to it;
        // the deductions of section 4 by code; the notice of a property deduction.
        testkit::addRecordValues(c.values, xml, doc + QStringLiteral("СведДох/ДохВыч/СвСумДох"), QStringLiteral("@Месяц @КодДоход"),
                                 {QStringLiteral("@СумДоход"), QStringLiteral("СвСумВыч/@*")}, 0, under);
        // Asked first because the person at 30 % has no deductions; nothing is then expected on
        // paper for that document.
        if (!testkit::xmlValues(xml, doc + QStringLiteral("СведДох/НалВычССИ/ПредВычССИ/@*")).isEmpty())
            testkit::addRecordValues(c.values, xml, doc + QStringLiteral("СведДох/НалВычССИ/ПредВычССИ"), QStringLiteral("@КодВычет"),
                                     {QStringLiteral("@СумВычет")}, 0,
                                     under + QStringList{QStringLiteral("4. Стандартные, социальные и имущественные")});
        // Only the first person was given a notice, so this too depends on the document.
        if (!testkit::xmlValues(xml, doc + QStringLiteral("СведДох/НалВычССИ/УведИмущВыч/@*")).isEmpty())
            testkit::addFileValues(c.values, xml, doc + QStringLiteral("СведДох/НалВычССИ/УведИмущВыч/@*"),
                                   QStringLiteral("Уведомление №"), 0, under);
        // The signer at the foot of the certificate.
        testkit::addFileValues(c.values, xml, doc + QStringLiteral("Подписант/ФИО/@*"), QStringLiteral("Налоговый агент"));
    }
    return c;
});

// Sets nothing but `formed`, leaving the PDF, the file and the values empty. ndfl2Report still
// forms, prints and exports once on the way, so a refusal there fails this row. 2010 is the year
// that takes qP_A10NDFL2R for the register's print.
PAPER_TABLE_ROW("2-НДФЛ 2010", "2-НДФЛ", [] {
    PaperCase c;
    c.formed = ndfl2Report(2010).formed;
    return c;
});
// Unlike 2010, this year and the next row's print the register from qP_A11NDFL2R, as 2016 does.
PAPER_TABLE_ROW("2-НДФЛ 2012", "2-НДФЛ", [] {
    PaperCase c;
    c.formed = ndfl2Report(2012).formed;
    return c;
});
PAPER_TABLE_ROW("2-НДФЛ 2013", "2-НДФЛ", [] {
    PaperCase c;
    c.formed = ndfl2Report(2013).formed;
    return c;
});
