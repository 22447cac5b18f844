// The printed forms of an ADV-6-2 report of 2013 prepared from a formed report: the
// inventory with each pack's file name and the corrected periods' amounts, each pack's
// sheet with its marks followed by its own persons' SZV-6-4 statements (periods of work
// with their "ДопСвед" lines), and the statements of the records window printed
// through the real window: closing balances to the kopeck, the corrected record, the
// month of the payments statement. Every text stays inside its box.
#include "core/zr_dm.h"
#include "core/zr_pp.h"
#include "personified/adv62/a10adv62_dm.h"
#include "personified/adv62/a10adv62_form.h"
#include "personified/adv62/a10adv62_pp.h"
#include "personified/adv62/a10adv62a_doc.h"
#include "personified/avertan_dm.h"
#include "personified/period_records.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/report/render.h"
#include "platform/report/report.h"
#include "testkit/modal.h"
#include "testkit/printed.h"
#include "testkit/program.h"
#include "testkit/suite.h"

#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>
#include <optional>

#ifndef Q_MOC_RUN
namespace { namespace tst_personified_print {
#endif

using testkit::when;

namespace {

Database &printDb() { return zr_dm->db; }

constexpr int Q3_2013 = 13303, Q1_2013 = 13301;
constexpr int FirstPack = 10100;   // the inventory's own number; the packs follow it

QString printedText(const report::PreparedPage &p) { return testkit::pageTexts(p).join(QLatin1Char('|')); }

Decimal money(const DataSet &ds, const char *f) { return ds.fieldByName(QLatin1String(f))->asDecimal(); }

} // namespace

class TestAdv62Print : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void inventoryAndPacks();
    void addressKeptAsFreeText_data();
    void addressKeptAsFreeText();
    void insurerRowByYear_data();
    void insurerRowByYear();
    void statementsThroughTheWindow_data();
    void statementsThroughTheWindow();
    void longestValuesStayInTheirBoxes_data();
    void longestValuesStayInTheirBoxes();

private:
    qint64 nmr = 0;
    int dolgov = 0, popravkin = 0;
};

// A formed 2013 report of the third quarter: Долгов's initial record (labour contract)
// with two periods of work, the first with a "ДопСвед" line entered before the
// second period; Поправкин's initial record (civil-law contract) and his corrective
// record of the first quarter. Forming makes three SZV-6-4 packs after the inventory's
// number: initial "g", initial "t", corrective "g".
void TestAdv62Print::initTestCase()
{
    testkit::setUpProgram(QStringLiteral("personified_print"));
    AVERTAN_dm = new TAVERTAN_dm(qApp);
    A10ADV62_dm = new TA10ADV62_dm(qApp);
    for (const char *name : {"p_a13adv62", "p_a10adv62u", "p_a10adv62v", "p_a10adv62b"})
        testkit::installTemplate(QLatin1String(name));

    nmr = printDb().nextId();
    printDb().execute(QStringLiteral("insert into AVERTAN (NMR, DAT, FRM, NMP, STS, STR, PRM, PCH1, PCH2) "
                                     "values (:N, '2013-10-15', 'adv-6-2', :P, '', '', '', 0, 0)"),
                      {{"N", nmr}, {"P", Q3_2013}});
    printDb().execute(QStringLiteral("insert into A10ADV62 (NMR, ORG, INN, KPP, RPFR, RDLG, RFIO) values (:N, "
                                     "'ООО Печать', '7701234567', '770101001', '087-105-012345', 'Директор', "
                                     "'Петров П.П.')"),
                      {{"N", nmr}});
    for (int nmp : {Q3_2013, Q1_2013})
        printDb().execute(QStringLiteral("insert into A10ADV62A (NMA, NMR, NMP) values (gen_id(NMR_ID, 1), :N, :P)"),
                          {{"N", nmr}, {"P", nmp}});
    const auto person = [](const char *fm) {
        const int ins = int(printDb().nextId());
        printDb().execute(QStringLiteral("insert into PASPO (INS, FM, IM, OT, DR, NST) values (:I, :F, 'Иван', "
                                         "'Петрович', '1970-01-01', '112-233-445 95')"),
                          {{"I", ins}, {"F", QString::fromUtf8(fm)}});
        return ins;
    };
    dolgov = person("Долгов");
    popravkin = person("Поправкин");
    const auto record = [this](int ins, int nmp, const char *dgv, const char *sve, const QVariantMap &sums) {
        const qint64 nmb = printDb().nextId();
        QVariantMap v{{"NMB", nmb}, {"NMR", nmr}, {"NMP", nmp}, {"INS", ins}, {"KAT", QStringLiteral("НР")},
                      {"DGV", QString::fromLatin1(dgv)}, {"SVE", QString::fromLatin1(sve)},
                      {"ADR", QStringLiteral("123456,00,,Энск г,,Нагорная ул,7,2,")}};
        v.insert(sums);
        const QStringList cols = v.keys();
        printDb().execute(QStringLiteral("insert into A10ADV62B (%1) values (:%2)")
                              .arg(cols.join(QStringLiteral(", ")), cols.join(QStringLiteral(", :"))),
                          v);
        return nmb;
    };
    const qint64 b = record(dolgov, Q3_2013, "t", "3",
                            {{"VM1", 10000.1}, {"VM2", 20000.2}, {"VM3", 30000.33}, {"PM1", 10000.1}, {"PM2", 20000.2},
                             {"PM3", 30000.33}, {"STN", 1000.1}, {"STU", 600.05}, {"NKN", 300}, {"NKU", 100}});
    record(popravkin, Q3_2013, "g", "3", {{"VM1", 500}, {"STN", 10.01}, {"STU", 5}});
    record(popravkin, Q1_2013, "g", "2", {{"STN", 50}, {"STU", 20}, {"SDN", 12.34}, {"SDU", 1}, {"NDN", 5.67}});
    const auto period = [b](const QVariant &ncc, const QVariant &d1, const QVariant &d2, const QVariantMap &codes) {
        const qint64 nmc = printDb().nextId();
        QVariantMap v{{"NMC", nmc}, {"NMB", b}, {"NCC", ncc}, {"DAT1", d1}, {"DAT2", d2}};
        v.insert(codes);
        const QStringList cols = v.keys();
        printDb().execute(QStringLiteral("insert into A10ADV62C (%1) values (:%2)")
                              .arg(cols.join(QStringLiteral(", ")), cols.join(QStringLiteral(", :"))),
                          v);
        return nmc;
    };
    const qint64 first = period({}, QDate(2013, 7, 1), QDate(2013, 8, 15), {{"P14", "РКС"}, {"P14A", 1.5}});
    period(first, {}, {}, {{"P11", "27-1"}, {"P11A", "1010100а-1754б"}});
    period({}, QDate(2013, 8, 16), QDate(2013, 9, 30), {{"P10", "ДЕТИ"}});
    QCOMPARE(adv62::FormReport(printDb(), nmr, FirstPack), FirstPack + 3);

    DataSet *reg = AVERTAN_dm->qAVERTAN;
    reg->setParam(QStringLiteral("IND_"), QStringLiteral("DAT"));
    reg->open();
    QVERIFY(reg->locate(QStringLiteral("NMR"), nmr));
}

void TestAdv62Print::cleanupTestCase() { testkit::tearDownProgram(); }

// A person's address as the statements print it: the card's text by its parts, the
// region by its name; any other text (older data, or nine pieces that are not the
// card's parts) as it was written, no piece put under a part by its commas.
void TestAdv62Print::addressKeptAsFreeText_data()
{
    QTest::addColumn<QString>("adr");
    QTest::addColumn<QString>("printed");
    QTest::newRow("card text") << "101000,77,,Москва г,,Тверская ул,1,2,3"
                               << "101000,Москва г,,Москва г,,Тверская ул,д.1,корп.2,кв.3";
    QTest::newRow("free text") << "125009, г. Москва, ул. Тверская, д. 1" << "125009, г. Москва, ул. Тверская, д. 1";
    QTest::newRow("eight commas, not the card's") << "125009,г. Москва,,,,ул. Тверская,д. 1,,"
                                                  << "125009,г. Москва,,,,ул. Тверская,д. 1,,";
}

void TestAdv62Print::addressKeptAsFreeText()
{
    QFETCH(QString, adr);
    QFETCH(QString, printed);
    QCOMPARE(TA10ADV62_dm::FormAddress(adr), printed);
}

// The inventory, then each pack's sheet followed by its own persons' statements.
void TestAdv62Print::inventoryAndPacks()
{
    Adv62PackPrintData data(nmr, true);
    TA10ADV62_pp pp;
    pp.ReportName = QStringLiteral("p_a13adv62");
    pp.ShowPreview = false;
    pp.FormShow();
    QVERIFY2(pp.frxReport.errors().isEmpty(), qPrintable(pp.frxReport.errors().join('\n')));
    QStringList pages;
    for (const report::PreparedPage &p : pp.frxReport.pages())
        pages << printedText(p);
    QCOMPARE(pages.size(), 7);   // the inventory, then three packs of one person each, each with its statement

    // The inventory: each pack with its file name; the corrective pack with the period
    // it corrects and the amounts of the periods before 2014; the forms' counts.
    const QString inv = pages.first();
    // The file's name as the inventory file holds it, in capitals.
    const QString file = QStringLiteral("Файл: PFR-700-Y-2013-ORG-087-105-012345-DCK-%1-DPT-000000-DCK-00000.XML");
    for (int pch = FirstPack + 1; pch <= FirstPack + 3; ++pch)
        QVERIFY2(inv.contains(file.arg(pch)), qPrintable(inv));
    QVERIFY2(inv.contains(QStringLiteral("|1|по пачке|%1|01-03:2013|НР|1|12,34|5,67|0,00|1,00|0,00|").arg(FirstPack + 3)),
             qPrintable(inv));
    // Each table closes its category and the insurer's sums, numbered on after the packs.
    QVERIFY2(inv.contains(QStringLiteral("|3|по категории|НР|2|1010,11|605,05|300,00|100,00|4|по страхователю|2|1010,11|605,05|300,00|100,00|")),
             qPrintable(inv));
    QVERIFY2(inv.contains(QStringLiteral("|2|по категории|НР|1|12,34|5,67|0,00|1,00|0,00|3|по страхователю|1|12,34|5,67|0,00|1,00|0,00|")),
             qPrintable(inv));
    QVERIFY(inv.contains(QStringLiteral("СЗВ-6-2: 0, СЗВ-6-1: 0, СЗВ-6-4: 3")));
    QVERIFY2(inv.contains(QStringLiteral("Дата заполнения  15.10.2013")), qPrintable(inv));   // as the file's ДатаЗаполнения
    QVERIFY(!inv.contains(QStringLiteral("Файл: PFR-700-Y-2013-ORG-087-105-012345-DCK-%1").arg(FirstPack)));

    // Each pack's sheet and the one person's statement after it, in pack order.
    struct Sheet { int pch; const char *marks; const char *person; };
    const Sheet sheets[] = {
        {FirstPack + 1, "Исходная|X|Корректирующая||Отменяющая||Корректируемый отчетный период: год||1||2||3||4||Трудовой||Гражданско-правовой|X|",
         "Поправкин"},
        {FirstPack + 2, "Исходная|X|Корректирующая||Отменяющая||Корректируемый отчетный период: год||1||2||3||4||Трудовой|X|Гражданско-правовой||",
         "Долгов"},
        {FirstPack + 3, "Исходная||Корректирующая|X|Отменяющая||Корректируемый отчетный период: год|2013|1|X|2||3||4||Трудовой||Гражданско-правовой|X|",
         "Поправкин"},
    };
    for (int i = 0; i < 3; ++i) {
        const QString sheet = pages.at(1 + 2 * i), statement = pages.at(2 + 2 * i);
        QVERIFY2(sheet.contains(QStringLiteral("Номер пачки|%1|").arg(sheets[i].pch)), qPrintable(sheet));
        // The reporting period is the report's; a corrected one has its own boxes.
        QVERIFY2(sheet.contains(QStringLiteral("Отчетный период|3 2013|")), qPrintable(sheet));
        QVERIFY2(sheet.contains(QString::fromUtf8(sheets[i].marks).replace(QStringLiteral("||"), QStringLiteral("|"))),
                 qPrintable(sheet));
        QVERIFY2(statement.contains(QStringLiteral("пачки %1 (СЗВ-6-4)").arg(sheets[i].pch)), qPrintable(statement));
        QVERIFY2(statement.contains(QString::fromUtf8(sheets[i].person)), qPrintable(statement));
    }
    // Долгов's periods of work by their start, the "ДопСвед" line under the first.
    const QString s = pages.at(4);
    const int p1 = s.indexOf(QStringLiteral("|1|01.07.2013 - 15.08.2013|РКС 1,50|"));
    const int extra = s.indexOf(QStringLiteral("|---|"), p1);
    const int p2 = s.indexOf(QStringLiteral("|2|16.08.2013 - 30.09.2013|"));
    QVERIFY2(p1 > 0 && extra > p1 && p2 > extra, qPrintable(s));
    // The list position as the file writes it: in capitals.
    QVERIFY(s.mid(extra, p2 - extra).contains(QStringLiteral("27-1 1010100А-1754Б")));
    QVERIFY(s.mid(p2).contains(QStringLiteral("ДЕТИ")));
    // Поправкин has no period of work: the table prints a dash row.
    QVERIFY2(pages.at(2).contains(QStringLiteral("Выслуга лет|-|-|-|-|-|-")), qPrintable(pages.at(2)));
    const QStringList over = testkit::overflowingTexts(pp.frxReport.pages());
    QVERIFY2(over.isEmpty(), qPrintable(over.join('\n')));

    // The exported file as a reader sees it: each page after the inventory a pack's
    // sheet or its person's statement, in the order prepared.
    const QString pdf = QDir::temp().filePath(QStringLiteral("vertan_adv62_2013.pdf"));
    report::exportPdf(pp.frxReport.pages(), pdf);
    QProcess pt;
    pt.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(pt.waitForFinished(60000));
    const QStringList pdfPages = QString::fromUtf8(pt.readAllStandardOutput()).split(QLatin1Char('\f'));
    QVERIFY(pdfPages.size() >= 7);
    QVERIFY(pdfPages.at(0).contains(QStringLiteral("ОПИСЬ СВЕДЕНИЙ, ПЕРЕДАВАЕМЫХ СТРАХОВАТЕЛЕМ")));
    QVERIFY(pdfPages.at(0).contains(QStringLiteral("PFR-700-Y-2013-ORG-087-105-012345-DCK-10103")));
    QVERIFY2(pdfPages.at(5).contains(QStringLiteral("документов СЗВ-6-4)")), qPrintable(pdfPages.at(5)));
    QVERIFY2(pdfPages.at(6).contains(QStringLiteral("Поправкин Иван Петрович")), qPrintable(pdfPages.at(6)));
}

// Two packs of 100.40 each: the category row keeps the kopecks; the insurer's row of a
// 2011 inventory is in whole roubles, as its file writes it, and of 2012 as summed.
void TestAdv62Print::insurerRowByYear_data()
{
    QTest::addColumn<int>("nmp");
    QTest::addColumn<QString>("insurer");
    QTest::newRow("2011 in whole roubles") << 11303 << "201,00";
    QTest::newRow("2012 to the kopeck") << 12303 << "200,80";
}

void TestAdv62Print::insurerRowByYear()
{
    QFETCH(int, nmp);
    QFETCH(QString, insurer);
    const QString god = QString::number(2000 + nmp / 1000);
    const QString name = TA10ADV62_pp::InventoryTemplate(god);
    testkit::installTemplate(name);
    const qint64 r = printDb().nextId();
    printDb().execute(QStringLiteral("insert into AVERTAN (NMR, DAT, FRM, NMP, STS, STR, PRM, PCH1, PCH2) "
                                     "values (:N, '2012-01-20', 'adv-6-2', :P, '', '', '', 0, 0)"),
                      {{"N", r}, {"P", nmp}});
    printDb().execute(QStringLiteral("insert into A10ADV62 (NMR, ORG) values (:N, 'ООО Округ')"), {{"N", r}});
    printDb().execute(QStringLiteral("insert into A10ADV62A (NMA, NMR, NMP) values (gen_id(NMR_ID, 1), :N, :P)"),
                      {{"N", r}, {"P", nmp}});
    for (const char *dgv : {"t", "g"})
        printDb().execute(QStringLiteral("insert into A10ADV62B (NMB, NMR, NMP, INS, KAT, DGV, SVE, STN) "
                                         "values (gen_id(NMR_ID, 1), :N, :P, :I, 'НР', :D, '3', 100.40)"),
                          {{"N", r}, {"P", nmp}, {"I", dolgov}, {"D", QString::fromLatin1(dgv)}});
    QCOMPARE(adv62::FormReport(printDb(), r, 10300), 10302);
    DataSet *reg = AVERTAN_dm->qAVERTAN;
    const auto back = qScopeGuard([reg, this] {
        reg->close();
        reg->open();
        reg->locate(QStringLiteral("NMR"), nmr);
    });
    reg->close();
    reg->open();
    QVERIFY(reg->locate(QStringLiteral("NMR"), r));

    Adv62PackPrintData data(r, true);
    TA10ADV62_pp pp;
    pp.ReportName = name;
    pp.ShowPreview = false;
    pp.FormShow();
    QVERIFY2(pp.frxReport.errors().isEmpty(), qPrintable(pp.frxReport.errors().join('\n')));
    const QString inv = printedText(pp.frxReport.pages().first());
    QVERIFY2(inv.contains(QStringLiteral("|3|по категории|НР|2|200,80|0,00|0,00|0,00|4|по страхователю|2|%1|0,00|0,00|0,00|")
                              .arg(insurer)),
             qPrintable(inv));
}

// The records window's print items over the third quarter: the statement of the
// period with its closing balances, the payments statement of its second month and
// the account of Поправкин with his corrective record.
void TestAdv62Print::statementsThroughTheWindow_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("statement of the period")
        << 10 << "p_a10adv62u"
        << QStringList{"Ведомость уплаты страховых взносов (отчетная)",
                       "за период с 01.07.2013 по 30.09.2013; остаток на 01.10.2013",
                       "Долгов И.П. НР|0,00|1000,10|600,05|0,00|300,00|100,00|400,05|200,00|",
                       "Поправкин И.П. НР ГПД|30,00|10,01|5,00|0,00|0,00|0,00|35,01|0,00|",
                       "|НР ГПД|30,00|10,01|5,00|0,00|0,00|0,00|35,01|0,00|"};
    QTest::newRow("payments of the second month")
        << 33 << "p_a10adv62v"
        << QStringList{"Ведомость сумм выплат и иных вознаграждений застрахованным лицам (отчетная)",
                       "за август 2013 г. (период с 01.07.2013 по 30.09.2013)",
                       "Долгов И.П. НР|20000,20|20000,20|"};
    QTest::newRow("account of an employee")
        << 110 << "p_a10adv62b"
        << QStringList{"Лицевой счет застрахованного лица (отчетные сведения)", "Поправкин Иван Петрович",
                       "|01-03:2013|НР|ГПД|КОРР 15.10.13 07-09:2013|0,00|50,00|20,00|30,00|",
                       "|07-09:2013|НР|ГПД|ИСХД 15.10.13 07-09:2013|30,00|10,01|5,00|35,01|"};
}

void TestAdv62Print::statementsThroughTheWindow()
{
    QFETCH(int, tag);
    QFETCH(QString, name);
    QFETCH(QStringList, lines);
    RegisterPeriodRecordsWindow();
    DataSet *a = A10ADV62_dm->qA10ADV62A;
    a->close();
    a->setParam(QStringLiteral("NMR_"), nmr);
    a->open();
    QVERIFY(a->locate(QStringLiteral("NMP"), Q3_2013));
    QString text;
    QStringList over;
    // The print menu the window drops down again once it has the keyboard back.
    testkit::closePopups(true);
    const auto menusStayOpen = qScopeGuard([] { testkit::closePopups(false); });
    when<TA10ADV62A_doc>([&](TA10ADV62A_doc *doc) {
        QVERIFY(doc->DataSet->locate(QStringLiteral("INS"), popravkin));
        when<TA10ADV62_pp>([&](TA10ADV62_pp *pp) {
            QCOMPARE(pp->ReportName, name);
            QVERIFY2(pp->frxReport.errors().isEmpty(), qPrintable(pp->frxReport.errors().join('\n')));
            for (const report::PreparedPage &p : pp->frxReport.pages())
                text += printedText(p) + QLatin1Char('\n');
            over = testkit::overflowingTexts(pp->frxReport.pages());
            // The closing balances the data module gives are the opening plus the
            // accrued less the paid, to the kopeck.
            if (name == QLatin1String("p_a10adv62u")) {
                DataSet *u = A10ADV62_dm->qP_A10ADV62U;
                for (u->first(); !u->eof(); u->next()) {
                    QCOMPARE(money(*u, "STI"), money(*u, "STS") + money(*u, "STN") - money(*u, "STU"));
                    QCOMPARE(money(*u, "NKI"), money(*u, "NKS") + money(*u, "NKN") - money(*u, "NKU"));
                }
            }
            pp->close();
        });
        doc->PrintExecute(tag);
        testkit::settle();
        doc->close();
    });
    QVERIFY(OpenPeriodRecords(nullptr, nmr, Q3_2013));
    QCOMPARE(testkit::pendingSteps(), 0);
    QCOMPARE(testkit::failedSteps(), 0);
    for (const QString &line : lines)
        QVERIFY2(text.contains(line), qPrintable(line + QStringLiteral("\n in \n") + text));
    QVERIFY2(over.isEmpty(), qPrintable(over.join('\n')));
}

// Every ADV-6-2 form prepared over a report whose texts are as long as their columns
// allow (names of 25 letters, the organisation's 120, an address of 240, every code
// at its width) and whose amounts run to ten-digit roubles: no text runs past its box.
void TestAdv62Print::longestValuesStayInTheirBoxes_data()
{
    QTest::addColumn<QString>("name");
    for (const char *n : {"p_a10adv62", "p_a12adv62", "p_a13adv62", "p_a10adv62u", "p_a10adv62v", "p_a10adv62b"})
        QTest::newRow(n) << QString::fromLatin1(n);
}

void TestAdv62Print::longestValuesStayInTheirBoxes()
{
    QFETCH(QString, name);
    testkit::installTemplate(name);
    static qint64 longNmr = 0;
    static int longIns = 0;
    const auto fill = [](const QString &text, int n) { return text.repeated(n / text.size() + 1).left(n); };
    const QVariant big = QVariant::fromValue(Decimal(999999999999, 2));
    if (!longNmr) {
        longNmr = printDb().nextId();
        printDb().execute(QStringLiteral("insert into AVERTAN (NMR, DAT, FRM, NMP, STS, STR, PRM, PCH1, PCH2) "
                                         "values (:N, '2013-12-28', 'adv-6-2', :P, '', '', '', 0, 0)"),
                          {{"N", longNmr}, {"P", Q3_2013}});
        printDb().execute(QStringLiteral("insert into A10ADV62 (NMR, ORG, INN, KPP, RPFR, RDLG, RFIO) values "
                                         "(:N, :O, '770123456789', '770101001', '087-105-012345', :D, :F)"),
                          {{"N", longNmr}, {"O", fill(QStringLiteral("Общество Широкошумные Дубравы "), 120)},
                           {"D", fill(QStringLiteral("Заместитель директора "), 25)},
                           {"F", fill(QStringLiteral("Шереметьевская Ж.Ш. "), 25)}});
        for (int nmp : {Q3_2013, Q1_2013})
            printDb().execute(QStringLiteral("insert into A10ADV62A (NMA, NMR, NMP) values (gen_id(NMR_ID, 1), :N, :P)"),
                              {{"N", longNmr}, {"P", nmp}});
        longIns = int(printDb().nextId());
        printDb().execute(QStringLiteral("insert into PASPO (INS, FM, IM, OT, DR, NST) values (:I, :F, :M, :O, "
                                         "'1970-01-01', '112-233-445 95')"),
                          {{"I", longIns}, {"F", fill(QStringLiteral("Шереметьевская-Жемчужникова"), 25)},
                           {"M", fill(QStringLiteral("Шахмаржанушка"), 25)},
                           {"O", fill(QStringLiteral("Шахмаржановна"), 25)}});
        const QString adr = QStringLiteral("123456,77,") + fill(QStringLiteral("Широкошумный р-н "), 40) + QLatin1Char(',')
                            + fill(QStringLiteral("Широкошумск г "), 40) + QLatin1Char(',')
                            + fill(QStringLiteral("Жемчужниково д "), 40) + QLatin1Char(',')
                            + fill(QStringLiteral("Широкошумная ул "), 40) + QStringLiteral(",1234567,12345,1234");
        for (const auto &[nmp, sve, dgv] : {std::tuple{Q3_2013, "3", "t"}, std::tuple{Q3_2013, "3", "g"},
                                            std::tuple{Q1_2013, "2", "g"}}) {
            const qint64 nmb = printDb().nextId();
            QVariantMap v{{"NMB", nmb}, {"NMR", longNmr}, {"NMP", nmp}, {"INS", longIns}, {"KAT", QStringLiteral("ВЖНР")},
                          {"DGV", QString::fromLatin1(dgv)}, {"SVE", QString::fromLatin1(sve)}, {"ADR", adr.left(240)}};
            for (const char *f : {"VM1", "VM2", "VM3", "PM1", "PM2", "PM3", "MM1", "MM2", "MM3", "DA1", "DA2", "DA3",
                                  "DB1", "DB2", "DB3", "STN", "STU", "NKN", "NKU", "SDN", "SDU", "NDN", "NDU"})
                v.insert(QLatin1String(f), big);
            const QStringList cols = v.keys();
            printDb().execute(QStringLiteral("insert into A10ADV62B (%1) values (:%2)")
                                  .arg(cols.join(QStringLiteral(", ")), cols.join(QStringLiteral(", :"))),
                              v);
            const qint64 nmc = printDb().nextId();
            const QVariantMap codes{{"P10", QString()}, {"P11", QStringLiteral("27-ГД1")}, {"P11A", QStringLiteral("2290000А-17541")},
                                    {"P12", QStringLiteral("ВОДОЛАЗ")}, {"P12V", QStringLiteral("d")}, {"P12A", 999},
                                    {"P12B", 99}, {"P13", QStringLiteral("ЛЕТЧИСПЫ")}, {"P13V", QStringLiteral("m")},
                                    {"P13A", 9999}, {"P13B", 59}, {"P13C", 999.99}, {"P14", QStringLiteral("РКСМ")},
                                    {"P14A", 999.99}};
            for (const QVariant &ncc : {QVariant(), QVariant(nmc)}) {
                QVariantMap c = codes;
                c.insert({{"NMC", ncc.isNull() ? nmc : printDb().nextId()}, {"NMB", nmb}, {"NCC", ncc},
                          {"DAT1", ncc.isNull() ? QVariant(QDate(2013, 7, 1)) : QVariant()},
                          {"DAT2", ncc.isNull() ? QVariant(QDate(2013, 9, 30)) : QVariant()}});
                const QStringList cc = c.keys();
                printDb().execute(QStringLiteral("insert into A10ADV62C (%1) values (:%2)")
                                      .arg(cc.join(QStringLiteral(", ")), cc.join(QStringLiteral(", :"))),
                                  c);
            }
        }
        QCOMPARE(adv62::FormReport(printDb(), longNmr, 99990), 99993);
        // Packs of the older forms with the same person: an SZV-6-2 list and an SZV-6-1
        // statement of the longest values too.
        for (const auto &[pch, frm, kat] : {std::tuple{99994, "szv-6-2", "ПНЭД"}, std::tuple{99995, "szv-6-1", "ВПЭД"}}) {
            const qint64 nmd = printDb().nextId(), nmb = printDb().nextId();
            printDb().execute(QStringLiteral("insert into A10ADV62D (NMD, NMR, NMP, PCH, FRM, SVE, KAT, DGV, KZL) values "
                                             "(:D, :N, :P, :C, :F, '3', :K, 't', 1)"),
                              {{"D", nmd}, {"N", longNmr}, {"P", Q3_2013}, {"C", pch}, {"F", QString::fromLatin1(frm)},
                               {"K", QString::fromUtf8(kat)}});
            printDb().execute(QStringLiteral("insert into A10ADV62B (NMB, NMR, NMP, INS, KAT, DGV, SVE, NMD, NZL, ADR, STN, "
                                             "STU, NKN, NKU) values (:B, :N, :P, :I, :K, 't', '3', :D, 200, :A, :M, :M, :M, :M)"),
                              {{"B", nmb}, {"N", longNmr}, {"P", Q3_2013}, {"I", longIns}, {"K", QString::fromUtf8(kat)},
                               {"D", nmd}, {"A", adr.left(240)}, {"M", big}});
            printDb().execute(QStringLiteral("insert into A10ADV62C (NMC, NMB, DAT1, DAT2, P11, P11A, P14, P14A) values "
                                             "(gen_id(NMR_ID, 1), :B, '2013-07-01', '2013-09-30', '27-ГД1', "
                                             "'2290000А-17541', 'РКСМ', 999.99)"),
                              {{"B", nmb}});
        }
        printDb().execute(QStringLiteral("update A10ADV62D set VPL = :B, OPS = :B, OMX = :B, STN = :B, STU = :B, NKN = :B, "
                                         "NKU = :B, SDN = :B, SDU = :B, NDN = :B, NDU = :B, KZL = 999 where NMR = :N"),
                          {{"B", big}, {"N", longNmr}});
    }
    DataSet *reg = AVERTAN_dm->qAVERTAN;
    reg->close();
    reg->open();
    QVERIFY(reg->locate(QStringLiteral("NMR"), longNmr));
    TA10ADV62_dm *d = A10ADV62_dm;
    std::optional<Adv62PackPrintData> packs;
    QList<DataSet *> statements;
    const auto open = [&](DataSet *ds, const QVariantMap &params) {
        ds->close();
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            ds->setParam(it.key(), it.value());
        ds->open();
        statements << ds;
    };
    const QVariantMap period{{"NMR_", longNmr}, {"NMP_", Q3_2013}, {"PFR_", QStringLiteral("o")}};
    QVariantMap month = period;
    month.insert(QStringLiteral("MES_"), QStringLiteral("3"));
    if (name.startsWith(QLatin1String("p_a1")) && name.size() == 10) {
        packs.emplace(longNmr, true);
    } else {
        open(d->qA10ADV62, {{"NMR_", longNmr}});
        open(d->qA10ADV62A, {{"NMR_", longNmr}});
        QVERIFY(d->qA10ADV62A->locate(QStringLiteral("NMP"), Q3_2013));
        open(d->qP_A10ADV62U, period);
        open(d->qP_A10ADV62U_KAT, period);
        open(d->qP_A10ADV62V, month);
        open(d->qP_A10ADV62V_KAT, month);
        open(d->qP_A10ADV62B, {{"NMR_", longNmr}, {"INS_", longIns}, {"NMP_", QVariant()}, {"PFR_", QStringLiteral("o")}});
    }
    TA10ADV62_pp pp;
    pp.ReportName = name;
    pp.ShowPreview = false;
    pp.FormShow();
    QVERIFY2(pp.frxReport.errors().isEmpty(), qPrintable(pp.frxReport.errors().join('\n')));
    QVERIFY(pp.PageCount() >= 1);
    QString all;
    for (const report::PreparedPage &p : pp.frxReport.pages())
        all += printedText(p);
    QVERIFY2(all.contains(QStringLiteral("Шереметьевская-Жемчужник")), qPrintable(all.left(400)));
    const QStringList over = testkit::overflowingTexts(pp.frxReport.pages());
    for (DataSet *ds : statements)
        ds->close();
    QVERIFY2(over.isEmpty(), qPrintable(over.join('\n')));
}

TESTKIT_MAIN(TestAdv62Print)
#include "tst_personified_print.moc"
#ifndef Q_MOC_RUN
} }
#endif
