// SZV-M: a formed report of three persons printed and exported.
#include "paper.h"

#include "core/zr_dm.h"
#include "ndfl/szvm/a16szvm_dm.h"
#include "ndfl/szvm/a16szvm_exp_class.h"
#include "ndfl/szvm/a16szvm_pp.h"
#include "ndfl/szvm/aszvm_dm.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "testkit/program.h"
#include "testkit/testkit.h"

#include <QApplication>
#include <QDir>

namespace {

// The type of form as the printed box names it.
QString formTypeWord(const QString &code)
{
    // A code outside the three known ones comes back unchanged, so an unexpected value in the file
    // turns up in the expected words as it stands instead of being dropped: "2" gives "доп", "7"
    // stays "7".
    return code == QLatin1String("1") ? QStringLiteral("исхд")
         : code == QLatin1String("2") ? QStringLiteral("доп")
         : code == QLatin1String("3") ? QStringLiteral("отмн") : code;
}

}

PAPER_FORMED_ROW("СЗВ-М 2017", "СЗВ-М", [] {
    Database &db = zr_dm->db;
    // The data modules are global and may already exist, so each is created only when its pointer
    // is null; qApp becomes the parent.
    if (!ASZVM_dm)
        ASZVM_dm = new TASZVM_dm(qApp);
    if (!A16SZVM_dm)
        A16SZVM_dm = new TA16SZVM_dm(qApp);
    testkit::installTemplate(QStringLiteral("p_a16szvm"));

    const qint64 nmr = db.nextId();
    // The report is two rows under one NMR, this one and the A16SZVM row below. The persons' rows
    // and every later lookup use the same number.
    db.execute(QStringLiteral("insert into ASZVM (NMR, DAT, GOD, PER, SVE) values (:NMR, '2017-05-04', '2017', '04', '2')"),
               {{"NMR", nmr}});
    db.execute(QStringLiteral("insert into A16SZVM (NMR, LIC, ORG, INN, KPP, RPFR, OPFR, RDLG, RFIO, DATP) "
                              "values (:NMR, 'ul', 'ООО Бумажный Лист', '7706543210', '770645002', '087-106-054321', "
                              "'087106', 'Директор', 'Листов Л.Л.', 1)"),
               {{"NMR", nmr}});
    // Surname, name, patronymic, insurance number and taxpayer number, in the order the loop below
    // reads them. The double surname has 28 characters and must stay at index 1, because the
    // surname check further down reads persons[1][0].
    const char *persons[][5] = {
        {"Бумагин", "Борис", "Борисович", "112-233-445 95", "500100732259"},
        // A double surname longer than the 25 characters names once took.
        {"Преображенская-Воскресенская", "Вера", "Ивановна", "123-456-789 64", "772800123496"},
        {"Перов", "Глеб", "Саввич", "987-654-321 83", "366315012310"},
    };
    // Each person gets a card in PASPO and a row in A16SZVMA that joins the card to the report
    // through INS and NMR. The card goes in first, so the number the second row refers to already
    // exists.
    for (const auto &p : persons) {
        const qint64 ins = db.nextId();
        db.execute(QStringLiteral("insert into PASPO (INS, FM, IM, OT, NST, INN) values (:INS, :FM, :IM, :OT, :NST, :INN)"),
                   {{"INS", ins}, {"FM", QString::fromUtf8(p[0])}, {"IM", QString::fromUtf8(p[1])},
                    {"OT", QString::fromUtf8(p[2])}, {"NST", QString::fromUtf8(p[3])}, {"INN", QString::fromUtf8(p[4])}});
        db.execute(QStringLiteral("insert into A16SZVMA (NMA, NMR, INS) values (gen_id(NMR_ID, 1), :NMR, :INS)"),
                   {{"NMR", nmr}, {"INS", ins}});
    }

    // Formed, then printed and exported from the report's register row, as its window does.
    DataSet *reg = ASZVM_dm->qASZVM;
    // Reopening makes the register read the rows as they are now, and locate() leaves it on this
    // report, the row that forming then works from. The dataset stays open on return: closing it
    // is the caller's part.
    const auto onRegister = [reg, nmr] {
        reg->close();
        reg->setParam(QStringLiteral("IND_"), QStringLiteral("DAT"));
        reg->open();
        paper::need(reg->locate(QStringLiteral("NMR"), nmr), QStringLiteral("the register has no report"));
    };
    // Clearing STS first lets the same report be formed again, so this can run more than once. It
    // captures by value because a copy is kept in the returned case and runs after this function
    // has ended. The result is compared with 3, and three persons were inserted above: a change to
    // that list has to be matched here.
    const auto form = [=] {
        zr_dm->db.execute(QStringLiteral("update ASZVM set STS = '' where NMR = :N"), {{"N", nmr}});   // unformed
        onRegister();
        paper::need(A16SZVM_dm->FormReport(*reg) == 3, QStringLiteral("the report was not formed"));
        reg->close();
    };
    // The first forming has to come before print(), which reads the report's rows and exports
    // them.
    form();
    const QString folder = testkit::tempDir() + QStringLiteral("/paper_szvm");
    QDir().mkpath(folder);
    // Reopens the report and its persons by number, runs the print form without a preview, then
    // exports, so one call yields both the pages and a fresh file. The register stays open on the
    // report's row until the export is done, while the two detail datasets are closed before it.
    const auto print = [=] {
        onRegister();
        DataSet *rep = A16SZVM_dm->qA16SZVM, *per = A16SZVM_dm->qA16SZVMA;
        rep->close();
        rep->setParam(QStringLiteral("NMR_"), nmr);
        rep->open();
        per->close();
        per->setParam(QStringLiteral("NMR_"), nmr);
        per->setParam(QStringLiteral("IND_"), QStringLiteral("NPP"));
        per->open();
        TA16SZVM_pp pp;
        // The report name and the preview flag are set before FormShow(), which is called directly
        // and does the printing.
        pp.ReportName = QStringLiteral("p_a16szvm");
        pp.ShowPreview = false;
        pp.FormShow();
        per->close();
        rep->close();
        paper::need(pp.frxReport.errors().isEmpty(), pp.frxReport.errors().join(QLatin1Char('\n')));
        // The export writes under the name "szvm" in the folder, which is the szvm.xml read below.
        // A refusal fails the row with its own text.
        const TRefusals refused = ExportSzvmFile(folder, QStringLiteral("szvm"));
        paper::need(refused.isEmpty(), QStringLiteral("the export refused the report: ") + refused.Text());
        reg->close();
        return pp.frxReport.pages();
    };
    // Besides giving the pages, this call creates the XML file, so it must stay ahead of every
    // read of that file.
    const QVector<report::PreparedPage> pages = print();

    const QString xml = folder + QStringLiteral("/szvm.xml");
    PaperCase c{testkit::printedPdf(pages, QStringLiteral("szvm")), xml, {}};
    c.formed = {nmr, [=] {
                    // Items in braces are evaluated from left to right, so print() rewrites the
                    // file before xmlFields() reads it on the next line. Putting the file's entry
                    // first would show the previous export.
                    return paper::Shown{
                        {"p_a16szvm", paper::texts(print())},
                        {"файл 1", testkit::xmlFields(xml)},
                        {"окно: qA16SZVM", paper::windowRows(*A16SZVM_dm->qA16SZVM, {{"NMR_", nmr}})},
                        {"окно: qA16SZVM_DOC", paper::windowRows(*A16SZVM_dm->qA16SZVM_DOC, {{"NMR_", nmr}, {"IND_", "FIO"}})},
                        {"окно: qA16SZVMA", paper::windowRows(*A16SZVM_dm->qA16SZVMA, {{"NMR_", nmr}, {"IND_", "FIO"}})}};
                },
                form};
    const QString f = QStringLiteral("ЭДПФР/СЗВ-М/");
    const QStringList surnames = testkit::xmlValues(xml, f + QStringLiteral("СписокЗЛ/ЗЛ/ФИО/Фамилия"));
    // contains() compares whole list entries, so a surname cut to 25 characters would not match;
    // only a difference in letter case is let through.
    paper::need(surnames.contains(QString::fromUtf8(persons[1][0]), Qt::CaseInsensitive),
                QStringLiteral("the file's surnames: ") + surnames.join(QStringLiteral(", ")));
    // The expected values are taken from the exported file and paired with the captions of the
    // form, so the paper is compared with what the export wrote and not with the constants
    // inserted above.
    testkit::addFileValues(c.values, xml, f + QStringLiteral("Страхователь/РегНомер"), QStringLiteral("Регистрационный номер в ПФР"));
    testkit::addFileValues(c.values, xml, f + QStringLiteral("Страхователь/НаименованиеКраткое"), QStringLiteral("Наименование (краткое)"));
    testkit::addFileValues(c.values, xml, f + QStringLiteral("Страхователь/ИНН"), QStringLiteral("ИНН"));
    testkit::addFileValues(c.values, xml, f + QStringLiteral("Страхователь/КПП"), QStringLiteral("КПП"));
    testkit::addFileValues(c.values, xml, f + QStringLiteral("ОтчетныйПериод/Месяц"), QStringLiteral("Отчетный период (месяц)"));
    testkit::addFileValues(c.values, xml, f + QStringLiteral("ОтчетныйПериод/КалендарныйГод"), QStringLiteral("календарный год"));
    // The file holds a code where the form prints a word, so the code is translated before it is
    // compared.
    for (const QString &type : testkit::xmlValues(xml, f + QStringLiteral("ТипФормы")))
        c.values << testkit::PaperValue{QStringLiteral("Тип формы (код)"), formTypeWord(type)};
    // The date likewise goes through paperDate() to take the form it has on paper.
    for (const QString &date : testkit::xmlValues(xml, f + QStringLiteral("ДатаЗаполнения")))
        c.values << testkit::PaperValue{QStringLiteral("Дата"), testkit::paperDate(date)};
    // Each person's line: the number, the name, the insurance number and the taxpayer number.
    testkit::addRecordValues(c.values, xml, f + QStringLiteral("СписокЗЛ/ЗЛ"), QStringLiteral("ФИО/Фамилия"),
                             {QStringLiteral("@НомерПП"), QStringLiteral("ФИО/Имя"), QStringLiteral("ФИО/Отчество"),
                              QStringLiteral("СНИЛС"), QStringLiteral("ИНН")});
    return c;
});
