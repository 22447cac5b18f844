// The RSV-1 export from a stored report: the reading of a formed 2014 report with
// section 6 and an SZV-6-4 pack, and the export dialog offscreen (refused data,
// folder check, the replace question, "Файлы созданы" with every file accepted by
// its schema).
#include "core/dm.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "core/zrforms.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "rsv1/a14/a14rsv1_exp.h"
#include "rsv1/a14/a14rsv1_xml.h"
#include "rsv1/arsv1_dm.h"
#include "testkit/layout.h"
#include "testkit/modal.h"
#include "testkit/program.h"
#include "testkit/suite.h"
#include "testkit/testkit.h"
#include "testkit/xsdcheck.h"

#include <QDir>
#include <QLabel>
#include <QTest>

#ifndef Q_MOC_RUN
namespace { namespace tst_rsv1_export_ui {
#endif

using testkit::when;

namespace {

// Looks up zr_dm on each call instead of keeping a reference, so it may be used only once the
// program's data module exists. Every use here is in or below a test function, which Qt Test runs
// after initTestCase.
Database &db() { return zr_dm->db; }

constexpr int HalfYear2014 = 14402;   // RSV-1, 2014, half year
constexpr int Q4_2013 = 13304;        // personal records, 2013, 4th quarter

// A formed 2014 report: header, one tariff, a section 6 pack of one person with
// two categories and a period of work, and an SZV-6-4 pack of one person correcting
// the 4th quarter of 2013.
qint64 storedReport(const QString &tlf)
{
    // One number ties the whole report together: it is the NMR of every report row below, and in
    // AVERTAN it stands in NMR6 as well. nextId is called wherever later rows must point at the
    // id; rows that nothing here refers to take theirs from gen_id inside the insert.
    const qint64 nmr = db().nextId();
    // PCH 7 comes back as calc.pch and as DCK-00007 in the calculation's file name. The packs
    // below carry 8 and 9, so the three files get different names and sort in that order.
    db().execute(QStringLiteral("insert into ARSV1 (NMR, DAT, NMP, KOR, STS, STR, PCH, PCH2) "
                                "values (:N, '2014-07-15', :P, 0, '*', '', 7, 9)"),
                 {{"N", nmr}, {"P", HalfYear2014}});
    // The organisation's name holds quotes and an ampersand on purpose: a raw ampersand would make
    // the XML malformed, so the schema check also proves the escaping. TLF comes from the caller
    // so that one test can store a phone that is too long.
    db().execute(QStringLiteral("insert into A14RSV1 (NMR, LIC, ORG, INN, KPP, RPFR, OKVED, TLF, KL1, KL2, ST1, OTV, "
                                "FMO, IMO, OTO) values (:N, 'ul', 'ООО \"Проба & Ко\"', '7701234564', '770101001', "
                                "'087-102-123456', '62.01.', :T, 2, 2, 5, '1', 'Петров', 'Пётр', 'Петрович')"),
                 {{"N", nmr}, {"T", tlf}});
    db().execute(QStringLiteral("insert into A14RSV1A (NMA, NMR, TAR, P200N, P200M1, P200M2, P200M3, P207G) "
                                "values (gen_id(NMR_ID, 1), :N, '01', 1000, 100, 200, 300, 2)"),
                 {{"N", nmr}});
    // The section 6 rows carry the period 14302, that is 14402 - 100, while ARSV1 keeps 14402. The
    // pack and the person below must use the same lowered value.
    db().execute(QStringLiteral("insert into AVERTAN (NMR, DAT, FRM, NMP, STS, STR, NMR6) values (:N, '2014-07-15', "
                                "'rsv-1-6', :P, '*', '', :N)"),
                 {{"N", nmr}, {"P", HalfYear2014 - 100}});
    db().execute(QStringLiteral("insert into A10ADV62 (NMR, ORG, INN, KPP, RPFR) values (:N, 'ООО Проба', '7701234564', "
                                "'770101001', '087-102-123456')"),
                 {{"N", nmr}});
    const int ins = int(db().nextId());
    // The employee card that both packs point at through INS. A14R6B repeats the name and SNILS in
    // its own columns, while A10ADV62B has the INS alone, so changing this row later reaches the
    // SZV-6-4 person and leaves the section 6 copy as it was.
    db().execute(QStringLiteral("insert into PASPO (INS, FM, IM, OT, NST) values (:I, 'Иванов', 'Иван', 'Иванович', "
                                "'112-233-445 95')"),
                 {{"I", ins}});
    const qint64 pack = db().nextId();
    db().execute(QStringLiteral("insert into A10ADV62D (NMD, NMR, NMP, PCH, FRM, SVE, KZL, OPS, STN) "
                                "values (:D, :N, :P, 8, 'rsv-1-6', '3', 1, 600, 132)"),
                 {{"D", pack}, {"N", nmr}, {"P", HalfYear2014 - 100}});
    const qint64 nmb = db().nextId();
    // NMF holds the pack's NMD, which puts the person in that pack; the categories and the period
    // of work hang on the person through NMB.
    db().execute(QStringLiteral("insert into A14R6B (NMB, NMR, NMP, INS, SVE, NMF, NZL, NST, FM, IM, OT) values "
                                "(:B, :N, :P, :I, '3', :D, 1, '112-233-445 95', 'Иванов', 'Иван', 'Иванович')"),
                 {{"B", nmb}, {"N", nmr}, {"P", HalfYear2014 - 100}, {"I", ins}, {"D", pack}});
    // Two categories for one person, with equal amounts. VPN 100 and the months 100, 0 and 300
    // give the 500.00 that loadsTheStoredReport expects. The literals are UTF-8 bytes, hence
    // fromUtf8 when they are bound.
    for (const char *kat : {"НР", "ВЖНР"})
        db().execute(QStringLiteral("insert into A14R6C (NMC, NMB, KAT, VPN, VPM1, VPM2, VPM3, OPM1, OPM2, OPM3, SVN) "
                                    "values (gen_id(NMR_ID, 1), :B, :K, 100, 100, 0, 300, 100, 0, 300, 66)"),
                     {{"B", nmb}, {"K", QString::fromUtf8(kat)}});
    db().execute(QStringLiteral("insert into A14R6E (NME, NMB, DAT1, DAT2, P12, P12V, P12A, P12B) values "
                                "(gen_id(NMR_ID, 1), :B, '2014-04-01', '2014-06-30', 'СЕЗОН', 'm', 120, 30)"),
                 {{"B", nmb}});
    // The correcting pack belongs to the same report but has its own period, 13304, from which the
    // loader's PER of 4 comes. Its NMD is kept because the person's row in A10ADV62B names it.
    const qint64 szv = db().nextId();
    db().execute(QStringLiteral("insert into A10ADV62D (NMD, NMR, NMP, PCH, FRM, SVE, KAT, DGV, KZL) "
                                "values (:D, :N, :P, 9, 'szv-6-4', '2', 'НР', 't', 1)"),
                 {{"D", szv}, {"N", nmr}, {"P", Q4_2013}});
    db().execute(QStringLiteral("insert into A10ADV62A (NMA, NMR, NMP) values (gen_id(NMR_ID, 1), :N, :P)"),
                 {{"N", nmr}, {"P", Q4_2013}});
    db().execute(QStringLiteral("insert into A10ADV62B (NMB, NMR, NMP, INS, NMD, NZL, KAT, DGV, SVE, STN, VM1, PM1) "
                                "values (gen_id(NMR_ID, 1), :N, :P, :I, :D, 1, 'НР', 't', '2', 100, 1000, 1000)"),
                 {{"N", nmr}, {"P", Q4_2013}, {"I", ins}, {"D", szv}});
    return nmr;
}

// Puts the register of reports on the given one. ShowRsv1Export is passed no report number, so the
// tests call this before showing the dialog, and after storedReport, since the query has to be
// reopened to see the new row.
void current(qint64 nmr)
{
    DataSet *reg = ARSV1_dm->qARSV1;
    reg->close();
    // The parameter is set while the query is closed, so that the open that follows runs with it.
    reg->setParam(QStringLiteral("IND_"), QStringLiteral("DAT"));
    reg->open();
    QVERIFY(reg->locate(QStringLiteral("NMR"), nmr));
}

// Gives each test an empty folder of its own under the temporary directory. Files left by an
// earlier run would upset the exact file lists the tests compare and could bring up the replace
// question, so the folder is removed with its contents before it is made again.
QString folderFor(const char *tag)
{
    const QString folder = testkit::tempDir() + QStringLiteral("/e-otch-rsv1-") + QLatin1String(tag);
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder;
}

// The dialog over a file name of the test's choosing.
class NamedExp : public TA14RSV1_exp {
public:
    // The name is stored after the base class is built, so a ReportFileName call made inside the
    // base constructor would not reach this override. It takes effect for calls made on the
    // finished dialog.
    explicit NamedExp(const QString &name) : m_name(name) {}

protected:
    QString ReportFileName() override { return m_name; }

private:
    QString m_name;
};

} // namespace

// Each test stores its own report, shows the dialog and drives it from a callback, then checks the
// messages, labels and files once the dialog has closed. Qt Test runs init before every test and
// again before every data row, so no row relies on what another one stored.
class TestRsv1ExportUi : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void loadsTheStoredReport();
    void dialogWritesEveryFile();
    void fileNameBrokenAfter50_data();
    void fileNameBrokenAfter50();
    void refusedValueWritesNothing_data();
    void refusedValueWritesNothing();
    void replaceQuestion();
    void shortFolderRefused();
};

void TestRsv1ExportUi::initTestCase()
{
    // Comes first: the data module made next and all the SQL in the tests need the running program
    // and its database.
    testkit::setUpProgram(QStringLiteral("rsv1_export"));
    ARSV1_dm = new TARSV1_dm(qApp);
    // Each form's dialog is found through the form registry.
    RegisterRsv1Exports();
}

void TestRsv1ExportUi::init()
{
    // Empties the report registers and the employee book, so that a test finds its own report and
    // person there. The report's other tables are not named here; their rows are told apart by
    // NMR, which storedReport takes anew each time.
    db().execute(QStringLiteral("delete from ARSV1"));
    db().execute(QStringLiteral("delete from AVERTAN"));
    db().execute(QStringLiteral("delete from PASPO"));
    testkit::closePopups(true);
}

void TestRsv1ExportUi::loadsTheStoredReport()
{
    // The phone with brackets has 13 characters, within the limit of 14, and must pass Problems at
    // the end of this test.
    const qint64 nmr = storedReport(QStringLiteral("8(495)1234567"));
    const rsv1xml::ExportData d = rsv1xml::LoadExport(db(), nmr, 2014);
    QCOMPARE(d.report.year, QStringLiteral("2014"));
    QCOMPARE(d.report.quarter, QStringLiteral("6"));
    QCOMPARE(d.report.rpfr, QStringLiteral("087-102-123456"));
    QCOMPARE(d.calc.pch, qint64(7));
    QCOMPARE(d.calc.rows21.size(), 1);
    QCOMPARE(d.section6.size(), 1);
    QCOMPARE(d.section6.first().persons.size(), 1);
    const rsv1xml::R6Person &p = d.section6.first().persons.first();
    // Both categories must hang on the one person; a loader that made a person of each category
    // row would already fail the size check above.
    QCOMPARE(p.categories.size(), 2);
    // The total is the earlier amount and the three months.
    QCOMPARE(pfr700::MoneyText(p.categories.first().vpl), QStringLiteral("500.00"));
    QCOMPARE(p.periods.size(), 1);
    QCOMPARE(p.periods.first().p12v, QStringLiteral("m"));
    QCOMPARE(d.szv6.size(), 1);
    QCOMPARE(d.szv6.first().kind, pfr700::Szv6Kind::Szv64);
    // The same two packs are also listed in the calculation itself, split by kind: packs1 and
    // packs2 get one row each, and the correcting pack's row carries the quarter.
    QCOMPARE(d.calc.packs1.size(), 1);
    QCOMPARE(d.calc.packs2.size(), 1);
    QCOMPARE(d.calc.packs2.first().value(QStringLiteral("PER")).toString(), QStringLiteral("4"));
    const TRefusals r = rsv1xml::Problems(d);
    // The message is built whether or not the check passes, so the empty list has to be tested
    // before first() is called.
    QVERIFY2(r.isEmpty(), qPrintable(r.Items().isEmpty() ? QString() : r.Items().first().Line()));
}

void TestRsv1ExportUi::dialogWritesEveryFile()
{
    const qint64 nmr = storedReport(QStringLiteral("84951234567"));
    current(nmr);
    const QString folder = folderFor("all");
    // Stands in for the user at message boxes and keeps each one in Seen. It must exist before the
    // dialog is shown and outlive it.
    Tzr_dlgAnswers answers;
    QStringList faults;
    // The callback is registered before ShowRsv1Export because the dialog is modal: that call does
    // not return until the dialog closes, so all the work on it happens in here. What is to be
    // checked later is copied to variables outside.
    when<TA14RSV1_exp>([&](TA14RSV1_exp *exp) {
        // The name is put together from the stored report: year 2014, the RPFR 087-102-123456 and
        // PCH 7 padded to 00007.
        QCOMPARE(exp->FileName, QStringLiteral("PFR-700-Y-2014-ORG-087-102-123456-DCK-00007-DPT-000000-DCK-00000.xml"));
        QCOMPARE(exp->windowTitle(), QStringLiteral("  Создание файлов электронной отчетности"));
        // The calculation's name on two lines, within a main window of its first size.
        faults = testkit::shownWholeFaults(exp, QRect(0, 0, 808, 600));
        // Replaces whatever folder the dialog started with, so that the files land in the test's
        // own folder.
        exp->eEOtchDir->setText(folder);
        exp->aSave->trigger();
        // A save that succeeds may have closed the dialog already. If it is still open it must be
        // cancelled, or ShowRsv1Export would never return and the test would hang instead of
        // failing.
        if (exp->isVisible())
            exp->aCancel->trigger();
    });
    ShowRsv1Export(nullptr, 2014);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    QVERIFY(!answers.Seen.isEmpty());
    QCOMPARE(answers.Seen.last().Text2, QStringLiteral("Файлы созданы"));
    // Sorted by name, which here means by the DCK number: 00007 is the calculation, 00008 the
    // section 6 pack and 00009 the SZV-6-4 pack. The schemas below rely on this order.
    const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    QCOMPARE(files, QStringList({"PFR-700-Y-2014-ORG-087-102-123456-DCK-00007-DPT-000000-DCK-00000.xml",
                                 "PFR-700-Y-2014-ORG-087-102-123456-DCK-00008-DPT-000000-DCK-00000.xml",
                                 "PFR-700-Y-2014-ORG-087-102-123456-DCK-00009-DPT-000000-DCK-00000.xml"}));
    // Entry i is the schema for files.at(i), so the two lists must be changed together. The
    // comparison above ends the test on any other list of files, which keeps the index within
    // range.
    const char *schemas[] = {"PFR_07.00/CheckPfr/РСВ2014.xsd", "PFR_07.00/CheckPfr/РСВ2014_Раздел6.XSD",
                             "PFR_07.00/CheckPfr/Szv_6_4.XSD"};
    for (int i = 0; i < 3; ++i) {
        const QStringList errors = xsdcheck::validateWithoutRootNamespace(QDir(folder).filePath(files.at(i)),
                                                                          xsdcheck::schemaPath(QString::fromUtf8(schemas[i])));
        QVERIFY2(errors.isEmpty(), qPrintable(files.at(i) + QLatin1Char('\n') + errors.join(QLatin1Char('\n'))));
    }
}

void TestRsv1ExportUi::fileNameBrokenAfter50_data()
{
    QTest::addColumn<QString>("name");   // empty: the stored report's own
    QTest::addColumn<QString>("shown");
    // The cut falls by count and not at a hyphen: 48 characters reach the end of "DPT-", so the
    // first line takes two of the six zeros and the second starts with the other four.
    QTest::newRow("the report's, 68 characters")
        << QString() << "PFR-700-Y-2014-ORG-087-102-123456-DCK-00007-DPT-00 0000-DCK-00000.xml";
    const QString digits = QStringLiteral("1234567890");
    // 50 characters, the blank and the remaining 70, so nothing is lost.
    QTest::newRow("120 characters") << digits.repeated(12) << digits.repeated(5) + QLatin1Char(' ') + digits.repeated(7);
    // 50 characters, the blank and the next 100; the last 20 of the 170 are dropped.
    QTest::newRow("170 characters: 150 shown")
        << digits.repeated(17) << digits.repeated(5) + QLatin1Char(' ') + digits.repeated(10);
}

// The file name shows as its characters 1 to 50, a blank, and its characters 51 to
// 150; the report's own name stands on two lines, each whole.
void TestRsv1ExportUi::fileNameBrokenAfter50()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    const qint64 nmr = storedReport(QStringLiteral("84951234567"));
    current(nmr);
    QString label;
    QStringList faults;
    // Reads the label while the dialog is still open. The text is taken for every row, but the
    // room is measured for the report's own name alone, as the made-up names are there to test the
    // cutting.
    const auto look = [&](TA14RSV1_exp *exp) {
        label = exp->lFileName->text();
        if (!name.isEmpty())
            return;
        const QLabel *l = exp->lFileName;
        const QRect room = l->contentsRect();
        // The report's name has no blank of its own, so splitting at the blank gives exactly the
        // two lines to be measured.
        const QStringList lines = label.split(QLatin1Char(' '));
        if (l->fontMetrics().lineSpacing() * lines.size() > room.height())
            faults << QStringLiteral("%1 lines in %2 pixels").arg(lines.size()).arg(room.height());
        for (const QString &line : lines)
            if (l->fontMetrics().horizontalAdvance(line) > room.width())
                faults << QStringLiteral("\"%1\" in %2 pixels").arg(line).arg(room.width());
    };
    when<TA14RSV1_exp>([&](TA14RSV1_exp *exp) {
        look(exp);
        exp->aCancel->trigger();
    });
    // The made-up names bypass ShowRsv1Export, which would build the ordinary dialog. NamedExp
    // derives from TA14RSV1_exp, and the callback registered for that class serves both ways.
    if (name.isEmpty())
        ShowRsv1Export(nullptr, 2014);
    else
        ShowBookForm(new NamedExp(name), 0, nullptr, nullptr);
    QCOMPARE(label, shown);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestRsv1ExportUi::refusedValueWritesNothing_data()
{
    QTest::addColumn<QString>("tlf");
    // An SQL statement run after the report is stored, so it stands for data spoiled once the
    // report was formed. Leave it empty when the fault is already in the phone; otherwise it must
    // use :N, which is bound on every run.
    QTest::addColumn<QString>("change");   // on report :N
    QTest::addColumn<QString>("reason");
    // The ending expected where the employee card is the place to mend the value; %1 becomes the
    // name of the field there. The phone row goes without it, since the phone belongs to the
    // report's own header.
    const QString toEmployeeCard = QStringLiteral(" (исправьте: закройте окно отчета, затем Справочники → Работники, "
                                                  "поле «%1», затем расформируйте и сформируйте отчет заново)");
    QTest::newRow("phone of 15") << "849512345678901" << QString()
                                 << QStringLiteral("телефон \"849512345678901\" длиннее 14 знаков");
    // A person's value refused after forming names the employee card's field: the
    // section 6 person's copy, and the SZV-6-4 person read from the employee book.
    QTest::newRow("section 6 SNILS") << "84951234567" << "update A14R6B set NST = '112-23' where NMR = :N"
                                     << QStringLiteral("СНИЛС \"112-23\" неверен (нужно 999-999-999 99)")
                                            + toEmployeeCard.arg(QStringLiteral("СНИЛС"));
    QTest::newRow("section 6 surname") << "84951234567" << "update A14R6B set FM = '' where NMR = :N"
                                       << QStringLiteral("не указана фамилия") + toEmployeeCard.arg(QStringLiteral("ФИО: фамилия"));
    // Reaches the employee through the INS in the SZV-6-4 row, leaving the section 6 copy correct,
    // so the refusal can come from the SZV-6-4 person alone.
    QTest::newRow("SZV-6-4 person's SNILS")
        << "84951234567" << "update PASPO set NST = '112-23' where INS in (select INS from A10ADV62B where NMR = :N)"
        << QStringLiteral("СНИЛС \"112-23\" неверен (нужно 999-999-999 99)") + toEmployeeCard.arg(QStringLiteral("СНИЛС"));
}

// What the files would refuse in a formed report is said, where it is mended, and no
// file is written.
void TestRsv1ExportUi::refusedValueWritesNothing()
{
    QFETCH(QString, tlf);
    QFETCH(QString, change);
    QFETCH(QString, reason);
    const qint64 nmr = storedReport(tlf);
    if (!change.isEmpty())
        db().execute(change, {{"N", nmr}});
    current(nmr);
    const QString folder = folderFor("refused");
    Tzr_dlgAnswers answers;
    when<TA14RSV1_exp>([&](TA14RSV1_exp *exp) {
        exp->eEOtchDir->setText(folder);
        exp->aSave->trigger();
        // A refusal must leave the dialog open for another try. The cancel that follows then
        // closes it, letting ShowRsv1Export return.
        QVERIFY(exp->isVisible());
        exp->aCancel->trigger();
    });
    ShowRsv1Export(nullptr, 2014);
    QVERIFY(!answers.Seen.isEmpty());
    // The reason is looked for inside Text3, so the message may say more around it, such as whose
    // value it is. On failure both texts are printed.
    QVERIFY2(answers.Seen.last().Text3.contains(reason),
             qPrintable(answers.Seen.last().Text2 + QLatin1Char('|') + answers.Seen.last().Text3));
    // The refused value may belong to just one of the three files, yet none may appear: the whole
    // report has to be checked before the first file is written.
    QVERIFY(QDir(folder).entryList(QDir::Files).isEmpty());
}

// "Нет" to "Заменить файл" writes nothing: the old calculation stays, no pack file appears.
void TestRsv1ExportUi::replaceQuestion()
{
    const qint64 nmr = storedReport(QStringLiteral("84951234567"));
    current(nmr);
    const QString folder = folderFor("replace");
    const QString calc = QDir(folder).filePath(QStringLiteral("PFR-700-Y-2014-ORG-087-102-123456-DCK-00007-DPT-000000-DCK-00000.xml"));
    {
        // The inner block closes the file before the dialog starts. Until then "old" could still
        // sit in the buffer, and the dialog would find an empty file.
        QFile f(calc);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    Tzr_dlgAnswers answers;
    // The answer is queued before the dialog opens, because the question comes up while aSave is
    // still running inside the callback.
    answers.Push(Tzr_dlg::mrNo);
    when<TA14RSV1_exp>([&](TA14RSV1_exp *exp) {
        exp->eEOtchDir->setText(folder);
        exp->aSave->trigger();
        QVERIFY(exp->isVisible());
        exp->aCancel->trigger();
    });
    ShowRsv1Export(nullptr, 2014);
    QCOMPARE(answers.Seen.last().Text2, QStringLiteral("Заменить файл"));
    // A full export leaves three files, so a count of one shows that the refusal stopped the packs
    // too and not just the calculation. Reading "old" back shows that the file was not emptied
    // before the question was asked.
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 1);
    QFile f(calc);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("old"));
}

void TestRsv1ExportUi::shortFolderRefused()
{
    const qint64 nmr = storedReport(QStringLiteral("84951234567"));
    current(nmr);
    Tzr_dlgAnswers answers;
    // The year given to ShowRsv1Export chooses the dialog class: 2015 brings up TA15RSV1_exp, and
    // a callback for the 2014 class would not match it. The stored report stays the 2014 one,
    // which is enough here because the folder is what gets refused.
    when<TA15RSV1_exp>([&](TA15RSV1_exp *exp) {
        exp->eEOtchDir->setText(QStringLiteral("C:\\"));
        exp->aSave->trigger();
        QVERIFY(exp->isVisible());
        exp->aCancel->trigger();
    });
    ShowRsv1Export(nullptr, 2015);
    QVERIFY(!answers.Seen.isEmpty());
    QCOMPARE(answers.Seen.last().Text2, QStringLiteral("Неправильно указан каталог"));
}

TESTKIT_MAIN(TestRsv1ExportUi)
#include "tst_rsv1_export_ui.moc"
#ifndef Q_MOC_RUN
} }
#endif
