// ADV-6-2 of 2013: a formed report of the third quarter (three persons of two
// categories, a corrective record of the first quarter, periods of work with codes); its inventory, pack
// sheets and SZV-6-4 statements printed as the report window prints them and its
// files written as the export writes them.
#include "paper.h"

#include "core/zr_dm.h"
#include "personified/adv62/a10adv62_dm.h"
#include "personified/adv62/a10adv62_form.h"
#include "personified/adv62/a10adv62_pp.h"
#include "personified/adv62/a10adv62_xml.h"
#include "personified/avertan_dm.h"
#include "personified/journal/apu_restr.h"
#include "core/copy_source.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "testkit/program.h"
#include "testkit/testkit.h"

#include <QApplication>
#include <QDir>
#include <functional>
#include <memory>
#include <utility>

namespace {

using paper::insertRow;

Database &db() { return zr_dm->db; }


// Handed to FormReport at every forming, so a second forming starts from the same number as the
// first. A result not above it counts as a failure and fails the row.
constexpr int FirstPack = 10700;

// The statements of the report's periods and persons and its journal of issued copies,
// each printed as the records window and the journal print them: "Страховые взносы"
// for the Fund and for the insurer, the statement of payment for the period and of
// each month, each person's account, the journal of every employee.
paper::Shown statements(qint64 nmr)
{
    TA10ADV62_dm *d = A10ADV62_dm;
    paper::Shown shown;
    // Opens the datasets with the given parameters, runs the preview without showing it and
    // appends its page texts under the template's name. The datasets have to be open when FormShow
    // runs, and they are closed again before the result is checked.
    const auto print = [&](const QString &name, const QList<DataSet *> &sets, const QVariantMap &params) {
        for (DataSet *ds : sets) {
            // The same datasets serve round after round with other parameters, so a dataset is
            // closed first and opened only when its whole set of parameters is in place.
            ds->close();
            for (auto it = params.cbegin(); it != params.cend(); ++it)
                ds->setParam(it.key(), it.value());
            ds->open();
        }
        TA10ADV62_pp pp;
        pp.ReportName = name;
        pp.ShowPreview = false;
        pp.FormShow();
        for (DataSet *ds : sets)
            ds->close();
        // A template that failed to print would leave incomplete texts, and two equally incomplete
        // prints would compare as unchanged. Failing here keeps that from passing.
        paper::need(pp.frxReport.errors().isEmpty(), pp.frxReport.errors().join(QLatin1Char('\n')));
        // Appended, not assigned, because one template is printed many times: with two periods and
        // two values of PFR_, p_a10adv62u adds four prints to one key. The order of the loops is
        // therefore the order of the texts, and must be the same at every call.
        shown[name] += paper::texts(pp.frxReport.pages());
    };
    DataSet *periods = d->qA10ADV62A;
    periods->close();
    periods->setParam(QStringLiteral("NMR_"), nmr);
    periods->open();
    // The periods are collected before anything is printed, because the loop below moves the
    // cursor of this same dataset with locate.
    QVariantList nmps;
    for (periods->first(); !periods->eof(); periods->next())
        nmps << periods->value(QStringLiteral("NMP"));
    QVariantList persons;
    {
        // Distinct, since a person may have records in two periods, as Поправкин does, and would
        // otherwise be printed twice. The list covers the whole report, so a person's account is
        // also printed for a period in which that person has no record.
        Query q(db(), QStringLiteral("select distinct INS from A10ADV62B where NMR = :N"));
        q.setParam(QStringLiteral("N"), nmr);
        q.open();
        while (q.next())
            persons << q.value(0);
    }
    for (const QVariant &nmp : nmps) {
        // Keeps the open periods dataset on the period being printed, so that whatever is read
        // from its current row agrees with NMP_. This is why it stays open until the loop ends.
        periods->locate(QStringLiteral("NMP"), nmp);
        for (const char *pfr : {"o", "i"}) {
            const QVariantMap params{{"NMR_", nmr}, {"NMP_", nmp}, {"PFR_", QString::fromLatin1(pfr)}};
            print(QStringLiteral("p_a10adv62u"), {d->qP_A10ADV62U, d->qP_A10ADV62U_KAT}, params);
            // Two rounds that differ in MES_ alone, first null and then "1"; both go under the
            // same name in this order.
            for (const QVariant &month : {QVariant(), QVariant(QStringLiteral("1"))}) {
                QVariantMap byMonth = params;
                // The null is set explicitly too: the dataset is used again for the next PFR_ and
                // period, where the "1" of the round before could otherwise remain.
                byMonth.insert(QStringLiteral("MES_"), month);
                print(QStringLiteral("p_a10adv62v"), {d->qP_A10ADV62V, d->qP_A10ADV62V_KAT}, byMonth);
            }
            for (const QVariant &ins : persons) {
                QVariantMap whose = params;
                whose.insert(QStringLiteral("INS_"), ins);
                print(QStringLiteral("p_a10adv62b"), {d->qP_A10ADV62B}, whose);
            }
        }
    }
    periods->close();
    // The records window of each period: its list of employees and their records.
    shown.insert(QStringLiteral("окно: qA10ADV62"), paper::windowRows(*d->qA10ADV62, {{"NMR_", nmr}}));
    for (const QVariant &nmp : nmps) {
        // The rows of the periods are joined under one key in the order of nmps. Naming NMB leaves
        // out employees without a record in the period; the database is shared with other rows of
        // the test, whose people would otherwise come into the comparison.
        shown[QStringLiteral("окно: qA10ADV62A_DOC")] +=
            paper::windowRows(*d->qA10ADV62A_DOC, {{"NMR_", nmr}, {"NMP_", nmp}, {"NMD_", QVariant()}}, QStringLiteral("NMB"));
        shown[QStringLiteral("окно: qA10ADV62B")] +=
            paper::windowRows(*d->qA10ADV62B, {{"NMR_", nmr}, {"NMP_", nmp}, {"INS_", QVariant()}});
    }
    // Held by a unique_ptr so that the preview is destroyed even when need throws below. The
    // journal is printed once for the whole report, hence insert instead of the appending used
    // above.
    std::unique_ptr<Tzr_pp> journal(TAPU_RESTR_pp::CreateForJournal(nullptr, nmr, QStringLiteral("-1")));
    journal->ShowPreview = false;
    journal->FormShow();
    paper::need(journal->frxReport.errors().isEmpty(), journal->frxReport.errors().join(QLatin1Char('\n')));
    shown.insert(QStringLiteral("p_a10adv62r"), paper::texts(journal->frxReport.pages()));
    return shown;
}

// A formed report of the third quarter of `year`: three persons of two categories, a
// corrective record of the first quarter, periods of work with codes. `print` prints
// its inventory and packs as the report window does and writes its files.
struct Adv62Report {
    // Ties the report together: the same number stands in its register row in AVERTAN, in
    // A10ADV62, in its periods and in its records.
    qint64 nmr;
    QString inventory;   // the template of the inventory and packs
    // Returns the pages and the paths of the files, the inventory's file first and the packs'
    // after it. Another call clears the folder and writes anew, so paths from an earlier call then
    // lead to the new files or to nothing.
    std::function<std::pair<QVector<report::PreparedPage>, QStringList>()> print;
    // Can be called repeatedly: it undoes the former forming before it forms again.
    std::function<void()> form;
};

// Sets up modules and templates, inserts the report's rows, forms it, and returns functions that
// print it and form it again. Those functions hold their values by copy, so they stay usable after
// this returns, as long as the global data modules exist. Each call inserts a report and persons
// of its own, which lets several years share one database.
Adv62Report adv62Report(int year)
{
    // The period's code is the years since 2000 in thousands plus 303 or 301: 2013 gives 13303 for
    // the third quarter and 13301 for the first.
    const int q3 = (year - 2000) * 1000 + 303, q1 = (year - 2000) * 1000 + 301;
    // An earlier row may have created the modules already. They belong to qApp and outlive this
    // call, which the returned print function relies on.
    if (!AVERTAN_dm)
        AVERTAN_dm = new TAVERTAN_dm(qApp);
    if (!A10ADV62_dm)
        A10ADV62_dm = new TA10ADV62_dm(qApp);
    // The inventory's template depends on the year, so it is asked of the program. The same name
    // is later the preview's ReportName and the key of its texts; the four templates below are
    // shared by the years.
    const QString inventory = TA10ADV62_pp::InventoryTemplate(QString::number(year));
    testkit::installTemplate(inventory);
    for (const char *name : {"p_a10adv62u", "p_a10adv62v", "p_a10adv62b", "p_a10adv62r"})
        testkit::installTemplate(QString::fromLatin1(name));

    const qint64 nmr = db().nextId();
    db().execute(QStringLiteral("insert into AVERTAN (NMR, DAT, FRM, NMP, STS, STR, PRM, PCH1, PCH2) "
                                "values (:N, :D, 'adv-6-2', :P, '', '', '', 0, 0)"),
                 {{"N", nmr}, {"D", QDate(year, 10, 16)}, {"P", q3}});
    // The INN has ten digits, so two of the form's twelve boxes remain unused and the dashes in
    // them are tested as well.
    db().execute(QStringLiteral("insert into A10ADV62 (NMR, ORG, INN, KPP, RPFR, RDLG, RFIO) values (:N, "
                                "'ООО Пачка', '7706543210', '770645002', '087-106-054321', 'Директор', 'Пачкин П.П.')"),
                 {{"N", nmr}});
    // Both quarters need a row here: the reported one and the one the corrective record belongs
    // to. The statements are printed period by period from these rows.
    for (int nmp : {q3, q1})
        db().execute(QStringLiteral("insert into A10ADV62A (NMA, NMR, NMP) values (gen_id(NMR_ID, 1), :N, :P)"),
                     {{"N", nmr}, {"P", nmp}});
    const auto person = [](const char *fm, const char *im, const char *ot, const char *nst) {
        return insertRow(QStringLiteral("PASPO"), "INS",
                         {{"FM", QString::fromUtf8(fm)}, {"IM", QString::fromUtf8(im)}, {"OT", QString::fromUtf8(ot)},
                          {"DR", QDate(1970, 1, 1)}, {"NST", QString::fromLatin1(nst)}});
    };
    const qint64 dolgov = person("Долгов", "Игорь", "Петрович", "112-233-445 95");
    const qint64 popravkin = person("Поправкин", "Олег", "Юрьевич", "123-456-789 64");
    const qint64 vremennov = person("Временнов", "Ашот", "Ервандович", "134-567-890 90");
    // Adds a person's record for a period. Columns that `sums` does not name are left out of the
    // insert, and the returned NMB is what periods of work refer to.
    const auto record = [nmr](qint64 ins, int nmp, const char *dgv, const char *sve, const QVariantMap &sums,
                              const char *kat = "НР") {
        QVariantMap v{{"NMR", nmr}, {"NMP", nmp}, {"INS", ins}, {"KAT", QString::fromUtf8(kat)},
                      {"DGV", QString::fromLatin1(dgv)}, {"SVE", QString::fromLatin1(sve)},
                      {"ADR", QStringLiteral("123456,00,,Энск г,,Нагорная ул,7,2,")}};
        // Merges the sums into the common columns; if both name a column, the value from `sums`
        // wins.
        v.insert(sums);
        return insertRow(QStringLiteral("A10ADV62B"), "NMB", v);
    };
    // The kopecks differ so that no amount can be taken for another: the VM months add up to
    // 60000.66 and the PM months to 57001.65, both unlike any single month. The id is kept for the
    // periods of work below.
    const qint64 b = record(dolgov, q3, "t", "3",
                            {{"VM1", 10000.11}, {"VM2", 20000.22}, {"VM3", 30000.33}, {"PM1", 9000.44}, {"PM2", 19000.55},
                             {"PM3", 29000.66}, {"STN", 1000.17}, {"STU", 600.05}, {"NKN", 300.19}, {"NKU", 100.23}});
    record(popravkin, q3, "g", "3", {{"VM1", 500.29}, {"PM1", 450.31}, {"STN", 10.01}, {"STU", 5.37}});
    // A temporary resident's pack comes first and makes a category of its own.
    record(vremennov, q3, "t", "3", {{"VM1", 700.13}, {"PM1", 700.13}, {"STN", 154.03}, {"STU", 154.03}}, "ВЖНР");
    // The single record of the first quarter. It belongs to a person who also has a third-quarter
    // record, and it carries contributions without any VM or PM sums.
    record(popravkin, q1, "g", "2", {{"STN", 50.41}, {"STU", 20.43}, {"SDN", 12.34}, {"SDU", 1.47}, {"NDN", 5.67}, {"NDU", 3.53}});
    // The id is kept because the next row refers to it.
    const qint64 first = insertRow(QStringLiteral("A10ADV62C"), "NMC",
                                   {{"NMB", b}, {"DAT1", QDate(year, 7, 1)}, {"DAT2", QDate(year, 8, 15)},
                                    {"P14", QStringLiteral("РКС")}, {"P14A", 1.5}});
    // Has no dates of its own: NCC points to the period above, which makes this a second feature
    // of that period. It gives the check of features printed on the lines below something to find.
    insertRow(QStringLiteral("A10ADV62C"), "NMC", {{"NMB", b}, {"NCC", first}, {"P11", QStringLiteral("27-1")},
                                                   {"P11A", QStringLiteral("1010100а-1754б")}});
    // Starts the day after the first period ends. The two start dates must differ, since the check
    // uses them as the captions of the periods' lines.
    insertRow(QStringLiteral("A10ADV62C"), "NMC", {{"NMB", b}, {"DAT1", QDate(year, 8, 16)}, {"DAT2", QDate(year, 9, 30)},
                                                   {"P10", QStringLiteral("ДЕТИ")}});
    // The order matters: the old forming is undone, the copies of the cards are taken anew, and
    // only then is the report formed from them. Taking the copies after forming would leave the
    // packs with the former values.
    const auto form = [nmr] {
        adv62::UnformReport(db(), nmr);
        requisites::TakeCopies(db(), requisites::PersonsIn(QStringLiteral("A10ADV62B")), nmr, requisites::CopyRows::KeepingNone);   // as the window forms
        paper::need(adv62::FormReport(db(), nmr, FirstPack) > FirstPack, QStringLiteral("the report was not formed"));
    };
    // Goes through UnformReport as well, although nothing is formed yet. It has to come before any
    // print, which reads the formed packs.
    form();

    // One folder per year, such as paper_adv62_2013, because print deletes its folder whole and
    // would otherwise remove another year's files.
    const QString folder = testkit::tempDir() + QStringLiteral("/paper_adv62_%1").arg(year);
    // The inventory and packs as the report window prints them, and the files.
    const auto print = [nmr, folder, inventory] {
        DataSet *reg = AVERTAN_dm->qAVERTAN;
        // Reopened so that the register includes the row inserted above even if the dataset was
        // opened before. It then stays on the report's row until the pages have been taken.
        reg->close();
        reg->setParam(QStringLiteral("IND_"), QStringLiteral("DAT"));
        reg->open();
        paper::need(reg->locate(QStringLiteral("NMR"), nmr), QStringLiteral("the register has no report"));
        QVector<report::PreparedPage> pages;
        {
            // Not passed to the preview, but it must live while FormShow runs. The inner braces
            // destroy the preview first, then this data, and both before the register is closed.
            Adv62PackPrintData data(nmr, true);
            TA10ADV62_pp pp;
            pp.ReportName = inventory;
            pp.ShowPreview = false;
            pp.FormShow();
            paper::need(pp.frxReport.errors().isEmpty(), pp.frxReport.errors().join(QLatin1Char('\n')));
            // Copied out before the preview goes out of scope.
            pages = pp.frxReport.pages();
        }
        reg->close();
        // The table prints the same report several times; files left from an earlier export would
        // mix with the new ones.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        const QStringList files = adv62::WriteFiles(folder, adv62::LoadExport(db(), nmr));
        paper::need(!files.isEmpty(), QStringLiteral("no file written"));
        return std::pair{pages, files};
    };
    return {nmr, inventory, print, form};
}

// What the table of formed reports compares: the inventory and packs, the statements
// and the journal, the files.
FormedReport formedAdv62(const Adv62Report &r)
{
    // The report is captured by value because the table calls these functions after the row has
    // returned. The files are written by print and read by addFiles within the same call, before
    // another print can replace them.
    return {r.nmr, [r] {
                const auto [printed, written] = r.print();
                paper::Shown shown = statements(r.nmr);
                shown.insert(r.inventory, paper::texts(printed));
                paper::addFiles(shown, written);
                return shown;
            },
            r.form};
}

}

// Builds the expected values from the files and never from the figures inserted above, so the
// check is of paper against file. The last member of a value lists the headings it stands below,
// in order. These lists grow as the check moves down the pages, which tells repeated sheets and
// statements with equal captions apart.
PAPER_FORMED_ROW("АДВ-6-2 2013", "АДВ-6-2", [] {
    const Adv62Report r = adv62Report(2013);
    const auto [pages, files] = r.print();
    // The inventory's file stands as the case's own file; values from the packs are read from
    // their files further down and join the same list.
    PaperCase c{testkit::printedPdf(pages, QStringLiteral("adv62")), files.first(), {}};
    c.formed = formedAdv62(r);
    using testkit::PaperValue;
    const auto values = [](const QString &xml, const QString &path) { return testkit::xmlValues(xml, path); };

    // The inventory: its pack's head, the period, the counts of packs and a line per
    // initial and corrective pack (the pack's number in its file's name).
    const QString inv = files.first();
    const QString pack = QStringLiteral("ФайлПФР/ПачкаВходящихДокументов/");
    const QStringList inventory{QStringLiteral("Форма АДВ-6-2")};
    struct { const char *path, *caption; } heads[] = {
        {"ВХОДЯЩАЯ_ОПИСЬ_ПО_СТРАХОВЫМ_ВЗНОСАМ/СоставительПачки/НалоговыйНомер/КПП", "КПП"},
        {"ВХОДЯЩАЯ_ОПИСЬ_ПО_СТРАХОВЫМ_ВЗНОСАМ/СоставительПачки/НаименованиеКраткое", "Наименование"},
        {"ВХОДЯЩАЯ_ОПИСЬ_ПО_СТРАХОВЫМ_ВЗНОСАМ/СоставительПачки/РегистрационныйНомер", "Регистрационный номер в ПФР"},
        {"ОПИСЬ_СВЕДЕНИЙ_ПЕРЕДАВАЕМЫХ_СТРАХОВАТЕЛЕМ/ЧислоИсходныхПачек", "Пачек исходных:"},
        {"ОПИСЬ_СВЕДЕНИЙ_ПЕРЕДАВАЕМЫХ_СТРАХОВАТЕЛЕМ/ЧислоКорректирующихПачек", "корректирующих:"},
    };
    for (const auto &h : heads)
        testkit::addFileValues(c.values, inv, pack + QString::fromUtf8(h.path), QString::fromUtf8(h.caption), 0, inventory);
    // The INN in the form's twelve boxes, the unused ones dashed.
    testkit::addBoxedValue(c.values, inv, pack + QStringLiteral("ВХОДЯЩАЯ_ОПИСЬ_ПО_СТРАХОВЫМ_ВЗНОСАМ/СоставительПачки/НалоговыйНомер/ИНН"),
                           QStringLiteral("ИНН"), 12, 0, inventory);
    const QString period = pack + QStringLiteral("ОПИСЬ_СВЕДЕНИЙ_ПЕРЕДАВАЕМЫХ_СТРАХОВАТЕЛЕМ/ОтчетныйПериод/");
    const int quarter = values(inv, period + QStringLiteral("Квартал")).value(0).toInt();
    // The paper shows the quarter as its first and last month: quarter 3 of 2013 gives 3*3-2 and
    // 3*3, padded to two digits, so "07-09:2013".
    c.values << PaperValue{QStringLiteral("Отчетный период"),
                           QStringLiteral("%1-%2:%3").arg(quarter * 3 - 2, 2, 10, QLatin1Char('0')).arg(quarter * 3, 2, 10, QLatin1Char('0'))
                               .arg(values(inv, period + QStringLiteral("Год")).value(0)),
                           0, inventory};
    // Each row of the two tables as its file row: a pack's on the line of its number
    // (its file's name under it), a category's on the line of its kind and code, the
    // insurer's on the line of its kind, each table below its heading.
    struct { const char *element, *heading; } tables[] = {
        {"СведенияОбИсходныхСведениях", "Исходные сведения"},
        {"СведенияОкорректирующихСведениях", "Корректирующие сведения"},
    };
    for (const auto &t : tables) {
        const QString rows = pack + QStringLiteral("ОПИСЬ_СВЕДЕНИЙ_ПЕРЕДАВАЕМЫХ_СТРАХОВАТЕЛЕМ/") + QString::fromUtf8(t.element);
        const QStringList types = values(inv, rows + QStringLiteral("/ТипСтрокиОсведениях"));
        // The loop below follows the rows the file has, so totals missing from the file would
        // simply go unchecked. Requiring them here turns that into a failure.
        paper::need(types.contains(QStringLiteral("ПО КАТЕГОРИИ")) && types.contains(QStringLiteral("ПО СТРАХОВАТЕЛЮ")),
                    QStringLiteral("the file's %1 have no totals").arg(QString::fromUtf8(t.element)));
        const QStringList table = inventory + QStringList{QString::fromUtf8(t.heading)};
        // Element numbers in the paths count from 1, the list from 0. The two agree as long as
        // every row of the table has its ТипСтрокиОсведениях.
        for (int i = 0; i < types.size(); ++i) {
            const QString row = rows + QStringLiteral("[%1]/").arg(i + 1);
            const QString file = values(inv, row + QStringLiteral("ИмяФайла")).value(0);
            const QString kat = values(inv, row + QStringLiteral("КодКатегории")).value(0);
            QString caption;
            QStringList inCaption{file};
            if (types.at(i) == QStringLiteral("ПО ПАЧКЕ")) {
                // Sections count from 0, so this is the tenth part of the file name between
                // hyphens: the pack's number.
                caption = file.section(QLatin1Char('-'), 9, 9);
                // The last four characters are replaced, so the paper is expected to show ".xml"
                // in small letters however the file spells its ending.
                c.values << PaperValue{QStringLiteral("Файл:"), file.chopped(4) + QStringLiteral(".xml")};
            } else {
                // Only the kind is put in small letters, the code keeps its case: "по категории
                // НР". The insurer's total has no code and gets "по страхователю" without a
                // trailing space.
                caption = types.at(i).toLower() + (kat.isEmpty() ? QString() : QLatin1Char(' ') + kat);
                // Both are already in the caption, so the loop below must not look for them again
                // as values on the line.
                inCaption << types.at(i) << kat;
            }
            // Takes the row's elements and those one level deeper, so sums nested in a group are
            // included. Empty values are passed over, as nothing on paper could show them.
            for (const QString &v : values(inv, row + QStringLiteral("*")) + values(inv, row + QStringLiteral("*/*")))
                if (!v.isEmpty() && !inCaption.contains(v))
                    c.values << PaperValue{caption, v, 0, table};
        }
    }

    // Each pack: its sheet (the pack's inventory in its file) and its persons' statements.
    QStringList sheet = inventory;
    // Starts at 1 because file 0 is the inventory. Each pack adds one more sheet heading to the
    // list, so the values of the second pack are sought below the second "Форма АДВ-6-5" and
    // cannot be matched on the first sheet.
    for (int k = 1; k < files.size(); ++k) {
        const QString xml = files.at(k);
        sheet << QStringLiteral("Форма АДВ-6-5");
        const QString in = pack + QStringLiteral("ВХОДЯЩАЯ_ОПИСЬ_ПО_СУММАМ_ВЫПЛАТ_И_ПО_СТРАХОВЫМ_ВЗНОСАМ/");
        struct { const char *path, *caption; } sums[] = {
            {"НомерПачки/Основной", "Номер пачки"}, {"КодКатегории", "Категория ЗЛ"},
            {"ОтчетныйПериод/Квартал", "Отчетный период"}, {"ОтчетныйПериод/Год", "Отчетный период"},
            {"СоставДокументов/Количество", "Количество документов в пачке:"},
            {"СуммаВыплатИвознагражденийВпользуЗЛ/СуммаВыплатВсего", "Сумма выплат и иных вознаграждений"},
            {"СуммаВыплатИвознагражденийВпользуЗЛ/СуммаВыплатНачисленыСтраховыеВзносыНеПревышающие",
             "База для начисления страховых взносов, не превышающая"},
            {"СуммаВыплатИвознагражденийВпользуЗЛ/СуммаВыплатНачисленыСтраховыеВзносыПревышающие",
             "Сумма выплат, превышающая предельную величину базы"},
            {"СуммаВзносовНаСтраховую/Начислено", "Начислено страховых взносов на страховую часть"},
            {"СуммаВзносовНаСтраховую/Уплачено", "Уплачено страховых взносов на страховую часть"},
            {"СуммаВзносовНаНакопительную/Начислено", "Начислено страховых взносов на накопительную часть"},
            {"СуммаВзносовНаНакопительную/Уплачено", "Уплачено страховых взносов на накопительную часть"},
            {"ДатаСоставления", "Дата заполнения"},
        };
        for (const auto &f : sums)
            testkit::addFileValues(c.values, xml, in + QString::fromUtf8(f.path), QString::fromUtf8(f.caption), 0, sheet);
        // The file holds a word where the form has a box: the word chooses the caption, and an X
        // is expected on its line. Anything but ИСХОДНАЯ counts as corrective.
        for (const QString &type : values(xml, in + QStringLiteral("ТипСведений")))
            c.values << PaperValue{type == QStringLiteral("ИСХОДНАЯ") ? QStringLiteral("Исходная") : QStringLiteral("Корректирующая"),
                                   QStringLiteral("X"), 0, sheet};
        // Works like the box above; a file without this element adds no expected value.
        for (const QString &type : values(xml, in + QStringLiteral("ТипДоговора")))
            c.values << PaperValue{type == QStringLiteral("ТРУДОВОЙ") ? QStringLiteral("Трудовой") : QStringLiteral("Гражданско-правовой"),
                                   QStringLiteral("X"), 0, sheet};

        const QString person = pack + QStringLiteral("СВЕДЕНИЯ_О_СУММЕ_ВЫПЛАТ_О_СТРАХОВЫХ_ВЗНОСАХ_И_СТРАХОВОМ_СТАЖЕ_ЗЛ");
        const QStringList snils = values(xml, person + QStringLiteral("/СтраховойНомер"));
        // Begins again from the pack's sheet and gains one heading per person, so the third person
        // of a pack is sought below the third heading after that sheet.
        QStringList statement = sheet;
        for (int i = 0; i < snils.size(); ++i) {
            const QString p = person + QStringLiteral("[%1]/").arg(i + 1);
            statement << QStringLiteral("Сведения о застрахованных лицах пачки");
            for (const QString &name : values(xml, p + QStringLiteral("ФИО/*")))
                c.values << PaperValue{QStringLiteral("СНИЛС ") + snils.at(i), name, 0, statement};
            // The months of the quarter and its total, the payments at additional tariffs beside them.
            for (const char *kind : {"СуммаВыплатИвознагражденийВпользуЗЛ", "СуммаВыплатИвознагражденийПоДопТарифу"}) {
                const QString rows = p + QString::fromUtf8(kind);
                const QStringList months = values(xml, rows + QStringLiteral("/ТипСтроки"));
                for (int m = 0; m < months.size(); ++m) {
                    const QString row = rows + QStringLiteral("[%1]/").arg(m + 1);
                    // The total row is captioned by its kind, so a missing month, which becomes 0
                    // here, does not affect its caption.
                    const int month = values(xml, row + QStringLiteral("Месяц")).value(0).toInt();
                    // Turns the calendar month into its place in the quarter: for month 8,
                    // (8-1)%3+1 is 2, so "2-й месяц"; months 7 and 9 give 1 and 3.
                    const QString caption = months.at(m) == QStringLiteral("ИТОГ") ? QStringLiteral("Итого за квартал")
                                                                                    : QStringLiteral("%1-й месяц").arg((month - 1) % 3 + 1);
                    for (const QString &v : values(xml, row + QStringLiteral("*")))
                        if (!v.isEmpty() && v != months.at(m) && v != QString::number(month))
                            c.values << PaperValue{caption, v, 0, statement};
                }
            }
            // The contributions on the line under their titles.
            for (const char *path : {"СуммаВзносовНаСтраховую/Начислено", "СуммаВзносовНаСтраховую/Уплачено",
                                     "СуммаВзносовНаНакопительную/Начислено", "СуммаВзносовНаНакопительную/Уплачено"})
                for (const QString &v : values(xml, p + QString::fromUtf8(path)))
                    c.values << PaperValue{QString(), v, 0, statement + QStringList{QStringLiteral("Страх. часть начисл.")}};
            // Each period of work on the line of its start, its first feature beside it and the
            // others on the lines below.
            const QString stage = p + QStringLiteral("СтажевыйПериод");
            const QStringList starts = values(xml, stage + QStringLiteral("/ДатаНачалаПериода"));
            for (int s = 0; s < starts.size(); ++s) {
                const QString st = stage + QStringLiteral("[%1]/").arg(s + 1);
                // Sought below the periods' own heading, so that an equal date higher in the
                // statement is not taken for the line.
                const QStringList at = statement + QStringList{QStringLiteral("Периоды работы")};
                for (const QString &v : values(xml, st + QStringLiteral("НомерСтроки")) + values(xml, st + QStringLiteral("ДатаКонцаПериода"))
                                            + values(xml, st + QStringLiteral("ЛьготныйСтаж[1]/ОсобенностиУчета/*/*")))
                    c.values << PaperValue{starts.at(s), v, 0, at};
                // Counts the features by their line numbers. A period with none or one skips the
                // loop, as [1] was covered above; the period holding both РКС and 27-1 goes
                // through it once.
                const int features = int(values(xml, st + QStringLiteral("ЛьготныйСтаж/НомерСтроки")).size());
                // A further feature's line begins with "---" whatever its period, so the period's
                // start date is added to the headings to look below the right one.
                for (int f = 2; f <= features; ++f)
                    for (const QString &v : values(xml, st + QStringLiteral("ЛьготныйСтаж[%1]/ОсобенностиУчета/*/*").arg(f)))
                        c.values << PaperValue{QStringLiteral("---"), v, 0, at + QStringList{starts.at(s)}};
            }
        }
    }
    return c;
});

// Leaves the pages, file and values empty, since only the table runs this row. The report is
// formed here, but nothing is printed until the table calls print. The year gives period 11303 and
// selects the inventory's template.
PAPER_TABLE_ROW("АДВ-6-2 2011", "АДВ-6-2", [] {
    PaperCase c;
    c.formed = formedAdv62(adv62Report(2011));
    return c;
});
// As for 2011, with period 12303 and a report, persons and export folder of its own.
PAPER_TABLE_ROW("АДВ-6-2 2012", "АДВ-6-2", [] {
    PaperCase c;
    c.formed = formedAdv62(adv62Report(2012));
    return c;
});
