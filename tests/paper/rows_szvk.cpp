// SZV-K: a formed report of two persons, one with two organisations and periods of
// special conditions; its packs printed as the report window prints them and written
// as the export writes them.
#include "paper.h"

#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrchecks.h"
#include "personified/avertan_dm.h"
#include "personified/szvk/a02szvk_dm.h"
#include "personified/szvk/a02szvk_ops.h"
#include "personified/szvk/a02szvk_pp.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "testkit/program.h"
#include "testkit/testkit.h"

#include <QApplication>
#include <QDir>
#include <utility>

namespace {

using paper::insertRow;

// Fills the database with one report, two persons and their organisations and periods, forms it,
// and gathers from every exported pack file the values that the printed pages must show. The
// document helper creates a person with his record and returns the record's key, on which the
// organisation rows hang, and the period rows hang on those. One closure forms the report and
// another prints and exports it in a single pass; both are kept in the returned case so that the
// work can be repeated. The expected values carry a growing list of sheet titles that tells which
// pack and which document they belong to, so files and documents must be walked in printed order.
Database &db() { return zr_dm->db; }


// Adds a person to PASPO and a record for him to the report nmr, and returns the record's key.
// snils3 is the last three digits before the control number and must be plain ASCII digits,
// different for each person. For "456" the number is 112233456, whose standard check sum is 98, so
// NST becomes "112-233-456 98".
qint64 document(qint64 nmr, const char *fm, const char *im, const char *ot, const QDate &dr, const char *snils3)
{
    const int control = SnilsControlNumber(QStringLiteral("112233%1").arg(QLatin1String(snils3)));
    // The control number is padded to two digits, so a value below 10 keeps its leading zero.
    const QString nst = QStringLiteral("112-233-%1 %2").arg(QLatin1String(snils3)).arg(control, 2, 10, QLatin1Char('0'));
    const qint64 ins = insertRow(QStringLiteral("PASPO"), "INS",
                                 {{"FM", QString::fromUtf8(fm)}, {"IM", QString::fromUtf8(im)}, {"OT", QString::fromUtf8(ot)},
                                  {"DR", dr}, {"NST", nst}});
    const qint64 nma = db().nextId();
    // The personal fields are copied from the PASPO row by the select, so the record and the
    // person can't differ. If INS matched no row, nothing would be inserted.
    db().execute(QStringLiteral("insert into A02SZVKA (NMA, NMR, INS, SVE, NST, FM, IM, OT, DR) "
                                "select :A, :N, INS, '3', NST, FM, IM, OT, DR from PASPO where INS = :I"),
                 {{"A", nma}, {"N", nmr}, {"I", ins}});
    return nma;
}

// "04.03.1952" as the form writes a date: «04» марта 1952 г.
QString longDate(const QString &date)
{
    // The names are in the genitive, as they follow a day, and are indexed by month minus one.
    static const char *const months[] = {"января", "февраля", "марта", "апреля", "мая", "июня", "июля",
                                         "августа", "сентября", "октября", "ноября", "декабря"};
    const QDate d = QDate::fromString(date, QStringLiteral("dd.MM.yyyy"));
    // The name is looked up only for a valid date, since an invalid one has month 0 and would
    // index before the array. Text that doesn't parse comes back unchanged.
    return d.isValid() ? QStringLiteral("«%1» %2 %3 г.").arg(d.toString(QStringLiteral("dd")), QString::fromUtf8(months[d.month() - 1]))
                             .arg(d.year())
                       : date;
}

}

PAPER_FORMED_ROW("СЗВ-К 2012", "СЗВ-К", [] {
    if (!AVERTAN_dm)
        AVERTAN_dm = new TAVERTAN_dm(qApp);
    if (!A02SZVK_dm)
        A02SZVK_dm = new TA02SZVK_dm(qApp);
    // The report prints all its templates in one go, so each of them has to be installed before
    // the first print.
    for (const QString &name : TA02SZVK_pp::TemplateNames())
        testkit::installTemplate(name);

    // This key joins the register row to the report header, and the document helper puts it into
    // both records. The print later finds the report in the register by it.
    const qint64 nmr = db().nextId();
    db().execute(QStringLiteral("insert into AVERTAN (NMR, DAT, FRM, GODP) values (:N, '2013-02-14', 'szv-k', '2012')"), {{"N", nmr}});
    db().execute(QStringLiteral("insert into A02SZVK (NMR, LIC, ORG, INN, KPP, RPFR, RDLG, RFIO) values (:N, 'ul', 'ООО Стаж', "
                                "'7706543210', '770645002', '087-106-054321', 'Директор', 'Стажев С.С.')"),
                 {{"N", nmr}});
    const qint64 first = document(nmr, "Шахтёров", "Семён", "Ильич", QDate(1952, 3, 4), "456");
    const qint64 mine = insertRow(QStringLiteral("A02SZVKB"), "NMB", {{"NMA", first}, {"ORG", QStringLiteral("Шахта Глубокая")},
                                                                      {"P15", QStringLiteral("РАБ")}});
    // The key of this period is kept because the additional line below refers to it.
    const qint64 period = insertRow(QStringLiteral("A02SZVKC"), "NMC",
                                    {{"NMB", mine}, {"DAT1", QDate(1981, 2, 3)}, {"DAT2", QDate(1988, 9, 17)},
                                     {"P11", QStringLiteral("27-1")}, {"P12A", 2}, {"P12B", 6}, {"P12C", 11}, {"DLG", QStringLiteral("Горнорабочий")}});
    // An additional line: it has no dates of its own and points through NCC to the main period,
    // while NMB still names the same organisation.
    insertRow(QStringLiteral("A02SZVKC"), "NMC", {{"NMB", mine}, {"NCC", period}, {"P13", QStringLiteral("ВЛ")},
                                                  {"P13V", QStringLiteral("m")}, {"P13B", 7}, {"P13C", 25}});
    // The second organisation hangs on the same record as the mine, so the first person's document
    // has two organisations and the second person's only one.
    const qint64 plant = insertRow(QStringLiteral("A02SZVKB"), "NMB", {{"NMA", first}, {"ORG", QStringLiteral("Завод Прокатный")},
                                                                       {"P15", QStringLiteral("РАБОТА")}});
    insertRow(QStringLiteral("A02SZVKC"), "NMC", {{"NMB", plant}, {"DAT1", QDate(1989, 1, 10)}, {"DAT2", QDate(1996, 11, 25)}});
    const qint64 second = document(nmr, "Токарева", "Тамара", "Львовна", QDate(1955, 7, 8), "789");
    const qint64 shop = insertRow(QStringLiteral("A02SZVKB"), "NMB", {{"NMA", second}, {"ORG", QStringLiteral("Цех Точный")},
                                                                      {"P15", QStringLiteral("РАБОТА")}});
    insertRow(QStringLiteral("A02SZVKC"), "NMC", {{"NMB", shop}, {"DAT1", QDate(1975, 4, 14)}, {"DAT2", QDate(1992, 6, 30)}});
    // Undoing comes first so that the closure can be run again on a report that is already formed.
    const auto form = [nmr] {
        szvk::UnformReport(db(), nmr);
        szvk::FormReport(db(), nmr, 10500);
    };
    form();

    const QString folder = testkit::tempDir() + QStringLiteral("/paper_szvk");
    // Its packs printed as the report window prints them (every template of the form in
    // one preview), and its files.
    const auto print = [nmr, folder] {
        // The register must stand on this report and the header set must be open before the print
        // object is created, because its constructor does the printing: no other call is made
        // before the pages are read.
        DataSet *r = AVERTAN_dm->qAVERTAN;
        r->close();
        r->setParam(QStringLiteral("IND_"), QStringLiteral("DAT"));
        r->open();
        paper::need(r->locate(QStringLiteral("NMR"), nmr), QStringLiteral("the register has no report"));
        DataSet *h = A02SZVK_dm->qA02SZVK;
        h->close();
        h->setParam(QStringLiteral("NMR_"), nmr);
        h->open();
        // Declared before pp so that it is in place while the constructor runs. Seen must stay
        // empty, so a dialog recorded during printing fails the row.
        Tzr_dlgAnswers answers;
        TA02SZVK_pp pp(nullptr, nmr);
        paper::need(answers.Seen.isEmpty() && pp.frxReport.errors().isEmpty(), pp.frxReport.errors().join(QLatin1Char('\n')));
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        // The data is loaded once, and the same data is checked and then written, so the files
        // hold exactly what passed the check.
        const szvk::ExportData data = szvk::LoadExport(db(), nmr);
        const TRefusals refused = szvk::Problems(data);
        paper::need(refused.isEmpty(), QStringLiteral("the export refused the report: ") + refused.Text());
        const QStringList files = szvk::WriteFiles(folder, data);
        // The caller takes files.first(), which needs at least one file.
        paper::need(!files.isEmpty(), QStringLiteral("no file written"));
        h->close();
        r->close();
        return std::pair{pp.frxReport.pages(), files};
    };
    const auto [pages, files] = print();
    // The case names only the first file, but its PDF holds the pages of the whole report, and the
    // values below are collected from every file.
    PaperCase c{testkit::printedPdf(pages, QStringLiteral("szvk")), files.first(), {}};
    // The closure calls print() again instead of using pages and files, so it shows the state at
    // the time of the call, for instance after form has run anew.
    c.formed = {nmr, [=] {
                    const auto [printed, written] = print();
                    // One preview covers the templates together, so their texts go under a single
                    // key made of the joined names.
                    paper::Shown shown{{TA02SZVK_pp::TemplateNames().join(QLatin1Char('+')), paper::texts(printed)}};
                    paper::addFiles(shown, written);
                    shown.insert(QStringLiteral("окно: qA02SZVK"), paper::windowRows(*A02SZVK_dm->qA02SZVK, {{"NMR_", nmr}}));
                    shown.insert(QStringLiteral("окно: qA02SZVKA"),
                                 paper::windowRows(*A02SZVK_dm->qA02SZVKA, {{"NMR_", nmr}, {"NMD_", QVariant()}}));
                    return shown;
                },
                form};

    // A file per pack, printed in pack order: the pack's inventory, then its documents.
    QStringList inventory;
    // inventory lives outside the loop and gains one title per pack, so its length tells the pack:
    // in the second file it holds the title twice.
    for (const QString &xml : files) {
        inventory << QStringLiteral("ОПИСЬ ДОКУМЕНТОВ, ПЕРЕДАВАЕМЫХ СТРАХОВАТЕЛЕМ");
        const QString in = QStringLiteral("ФайлПФР/ПачкаВходящихДокументов/ВХОДЯЩАЯ_ОПИСЬ/");
        // Two different counts in the file are expected under the one caption "Документов СЗВ-К:".
        // The ИНН is left out of the table because it goes through addBoxedValue.
        struct { const char *path, *caption; } heads[] = {
            {"СоставительПачки/НалоговыйНомер/КПП", "КПП"},
            {"СоставительПачки/НаименованиеКраткое", "Наименование"},
            {"СоставительПачки/РегистрационныйНомер", "Регистрационный номер в ПФР"},
            {"НомерПачки/Основной", "Номер пачки"}, {"СоставДокументов/Количество", "Документов СЗВ-К:"},
            {"СоставДокументов/НаличиеДокументов/Количество", "Документов СЗВ-К:"},
            {"ДатаСоставления", "Дата составления"},
        };
        for (const auto &h : heads)
            testkit::addFileValues(c.values, xml, in + QString::fromUtf8(h.path), QString::fromUtf8(h.caption), 0, inventory);
        testkit::addBoxedValue(c.values, xml, in + QStringLiteral("СоставительПачки/НалоговыйНомер/ИНН"), QStringLiteral("ИНН"), 12,
                               0, inventory);
        const QString docs = QStringLiteral("ФайлПФР/ПачкаВходящихДокументов/КОНВЕРТАЦИЯ");
        // The inventory's list: each document's number and name on its insurance number.
        testkit::addRecordValues(c.values, xml, docs, QStringLiteral("СтраховойНомер"),
                                 {QStringLiteral("НомерВпачке"), QStringLiteral("ФИО/*")}, 0, inventory);
        // The insurer's name and number are read once from the inventory and expected again on
        // each document's form. value(0) gives an empty string when the element is absent, where
        // at(0) would be out of range.
        const QString insurer = testkit::xmlValues(xml, in + QStringLiteral("СоставительПачки/НаименованиеКраткое")).value(0);
        const QString number = testkit::xmlValues(xml, in + QStringLiteral("СоставительПачки/РегистрационныйНомер")).value(0);
        const int count = int(testkit::xmlValues(xml, docs + QStringLiteral("/НомерВпачке")).size());
        // A fresh copy for each pack, so document titles don't carry over from the pack before.
        // The second document of the first pack gets one inventory title and two document titles.
        QStringList form = inventory;
        // Counts from 1, because the index goes into the path as an XML position: the first
        // document is КОНВЕРТАЦИЯ[1].
        for (int i = 1; i <= count; ++i) {
            form << QStringLiteral("СВЕДЕНИЯ О ТРУДОВОМ СТАЖЕ ЗАСТРАХОВАННОГО ЛИЦА");
            const QString d = docs + QStringLiteral("[%1]/").arg(i);
            c.values << testkit::PaperValue{QStringLiteral("Страхователь"), insurer, 0, form}
                     << testkit::PaperValue{QStringLiteral("Регистрационный номер в ПФР"), number, 0, form};
            // The X is not in the file: the form prints a mark after the type, so the expected
            // text is the type followed by " X".
            for (const QString &type : testkit::xmlValues(xml, d + QStringLiteral("ТипСведений")))
                c.values << testkit::PaperValue{QStringLiteral("Тип сведений:"), type + QStringLiteral(" X"), 0, form};
            // The file has the birth date in digits and the form writes the month as a word, so
            // the value is converted before it is compared.
            for (const QString &date : testkit::xmlValues(xml, d + QStringLiteral("ДатаРождения")))
                c.values << testkit::PaperValue{QStringLiteral("Дата рождения"), longDate(date), 0, form};
            struct { const char *path, *caption; } fields[] = {
                {"НомерВпачке", "Номер в пачке"}, {"СтраховойНомер", "Страховой номер"}, {"ФИО/Фамилия", "Фамилия"},
                {"ФИО/Имя", "Имя"}, {"ФИО/Отчество", "Отчество"}, {"ДатаЗаполнения", "Дата заполнения"},
            };
            for (const auto &f : fields)
                testkit::addFileValues(c.values, xml, d + QString::fromUtf8(f.path), QString::fromUtf8(f.caption), 0, form);
            // Passed without the title list, unlike the fields above, so this value isn't tied to
            // the document's place among the sheets.
            testkit::addFileValues(c.values, xml, d + QStringLiteral("ВидФормы"), QStringLiteral("Форма"));
            // Each organisation's line of its kind of activity, each period's line of its
            // start with its features, the profession and the additional lines below it.
            const QString org = d + QStringLiteral("СтажДоРегистрации/ПериодДеятельности");
            // The path has no index after ПериодДеятельности, so it takes in each organisation of
            // this document; for the first person these are the mine and the plant.
            testkit::addRecordValues(c.values, xml, org, QStringLiteral("НаименованиеОрганизации"),
                                     {QStringLiteral("ВидДеятельности")}, 0, form);
            const QString line = org + QStringLiteral("/ВсеПериодыРаботы/ПериодРаботы/ОсновнаяСтрока");
            // The start date is the key that picks the line, so the periods within a document need
            // different start dates; the first person's begin on 03.02.1981 and 10.01.1989. The
            // wildcards reach the features without naming the elements in between.
            testkit::addRecordValues(c.values, xml, line, QStringLiteral("ДатаНачалаПериода"),
                                     {QStringLiteral("НомерСтроки"), QStringLiteral("ДатаКонцаПериода"),
                                      QStringLiteral("ОсобенностиУчета/*/ОснованиеОУТ"), QStringLiteral("ОсобенностиУчета/*/ОснованиеИС"),
                                      QStringLiteral("ОсобенностиУчета/*/*/*")},
                                     0, form);
            // The profession is printed below the period's line and not on it, so it is expected
            // under its own caption instead of among the line's values.
            for (const QString &job : testkit::xmlValues(xml, line + QStringLiteral("/ОсобенностиУчета/ПрофессияДолжность")))
                c.values << testkit::PaperValue{QStringLiteral("Профессия, должность:"), job, 0, form};
            const QString extra = org + QStringLiteral("/ВсеПериодыРаботы/ПериодРаботы/ДополнительныеСтроки/ОсобенностиУчета/*");
            // The basis and the values nested two levels deeper are joined into one list, since
            // they share a caption. In this report they come from the one row inserted with NCC.
            for (const QString &v : testkit::xmlValues(xml, extra + QStringLiteral("/ОснованиеВЛ"))
                                        + testkit::xmlValues(xml, extra + QStringLiteral("/*/*")))
                c.values << testkit::PaperValue{QStringLiteral("ДопСвед"), v, 0, form};
        }
    }
    return c;
});
