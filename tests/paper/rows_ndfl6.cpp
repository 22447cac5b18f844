// 6-NDFL: the file written from a report of two rates and three income dates, and
// the form the tax-form printer renders from that file, as the report window prints.
#include "paper.h"

#include "core/zr_dm.h"
#include "ndfl/ndfl6/a16ndfl6_dm.h"
#include "ndfl/ndfl6/a16ndfl6_exp_class.h"
#include "ndfl/ndfl6/andfl6_dm.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "ndfl6_sample.h"
#include "platform/common/decimal.h"
#include "platform/report/report.h"
#include "testkit/testkit.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <iterator>

// Two rows exercise the same exporter, TA16NDFL6_exp_class, from two ends. The first hands it
// sample data straight from memory, prints the form from the written file, and lists which value
// of that file belongs beside which printed caption. The second stores a report in the database,
// forms it, and returns closures that can form it again and gather what the form, the file and the
// window show. Expected values come from the file, not from the sample, so the print is compared
// with what was exported. The order is fixed: the data is complete before the export, and the file
// exists before the print.
PAPER_ROW("6-НДФЛ 2017", [] {
    Ndfl6FileData d = ndfl6sample::organisation2017();
    // Every figure of its own: no two captions share a value.
    QVariantMap &b = d.body;
    // b refers to d.body, so these figures reach the exporter through d.
    b["KLIC"] = 17;
    b["NUN"] = 44;
    b["VOZV"] = 55;
    // Going through Decimal keeps a binary double out of the amount. The parse result is
    // dereferenced at once, so the text must be a valid number.
    b["DIV13"] = Decimal::parse(QStringLiteral("2100.25"))->toVariant();
    b["NAD13"] = 273;
    b["AVA13"] = 66;
    b["VIC30"] = Decimal::parse(QStringLiteral("111.11"))->toVariant();

    const QString folder = testkit::tempDir() + QStringLiteral("/paper_ndfl6");
    QDir().mkpath(folder);
    TA16NDFL6_exp_class exp(folder, QString::fromLatin1(ndfl6sample::Name2017), d);
    // FilePath is asked after Run; the print and the lookups below read the file it names.
    exp.Run();
    const QString xml = exp.FilePath();

    PaperCase c{testkit::printedPdf(paper::taxFormPages(xml), QStringLiteral("ndfl6")), xml, {}};

    const QString doc = QStringLiteral("Файл/Документ/");
    // The line codes belong to the captions: both dividend lines read "в виде дивидендов", and
    // only 025 and 045 tell them apart.
    struct { const char *path, *caption; } fields[] = {
        {"@НомКорр", "Номер корректировки"},
        {"@Период", "Период представления (код)"},
        {"@ОтчетГод", "Налоговый период (год)"},
        {"@КодНО", "Представляется в налоговый орган (код)"},
        {"@ПоМесту", "По месту нахождения (учета) (код)"},
        {"СвНП/@ОКТМО", "Код по ОКТМО"},
        {"СвНП/@Тлф", "Номер контактного телефона"},
        {"СвНП/НПЮЛ/@КПП", "КПП"},
        {"Подписант/@ПрПодп", "1 - налоговый агент"},
        {"@ДатаДок", "Дата"},
        {"НДФЛ6/ОбобщПоказ/@КолФЛДоход", "Количество физических лиц, получивших доход (060)"},
        {"НДФЛ6/ОбобщПоказ/@УдержНалИт", "Сумма удержанного налога (070)"},
        {"НДФЛ6/ОбобщПоказ/@НеУдержНалИт", "Сумма налога, не удержанная налоговым агентом (080)"},
        {"НДФЛ6/ОбобщПоказ/@ВозврНалИт", "Сумма налога, возвращенная налоговым агентом (090)"},
        {"НДФЛ6/ОбобщПоказ/СумСтавка/@Ставка", "Ставка налога, % (010)"},
        {"НДФЛ6/ОбобщПоказ/СумСтавка/@НачислДох", "Сумма начисленного дохода (020)"},
        {"НДФЛ6/ОбобщПоказ/СумСтавка/@НачислДохДив", "в виде дивидендов (025)"},
        {"НДФЛ6/ОбобщПоказ/СумСтавка/@ВычетНал", "Сумма налоговых вычетов (030)"},
        {"НДФЛ6/ОбобщПоказ/СумСтавка/@ИсчислНал", "Сумма исчисленного налога (040)"},
        {"НДФЛ6/ОбобщПоказ/СумСтавка/@ИсчислНалДив", "в виде дивидендов (045)"},
        {"НДФЛ6/ОбобщПоказ/СумСтавка/@АвансПлат", "Сумма фиксированного авансового платежа (050)"},
    };
    // The literals are Cyrillic in UTF-8, hence fromUtf8; fromLatin1 would garble paths and
    // captions alike.
    for (const auto &f : fields)
        testkit::addFileValues(c.values, xml, doc + QString::fromUtf8(f.path), QString::fromUtf8(f.caption));
    // The INN in its twelve boxes, the unused ones dashed.
    testkit::addBoxedValue(c.values, xml, doc + QStringLiteral("СвНП/НПЮЛ/@ИННЮЛ"), QStringLiteral("ИНН"), 12);
    // Section 2 is a table: each row's figures stand on the line of its date of income.
    testkit::addRecordValues(c.values, xml, doc + QStringLiteral("НДФЛ6/ДохНал/СумДата"), QStringLiteral("@ДатаФактДох"),
                             {QStringLiteral("@ДатаУдержНал"), QStringLiteral("@СрокПрчслНал"),
                              QStringLiteral("@ФактДоход"), QStringLiteral("@УдержНал")});
    return c;
});

namespace {

// A report of the first quarter of 2017 as the program keeps it, its organisation's
// details copied, formed as the report card forms it; its form printed from its file
// as the card prints it.
PaperCase formedNdfl6()
{
    Database &db = zr_dm->db;
    // The data modules are globals shared between rows, so they are made only while the pointer is
    // null.
    if (!ANDFL6_dm)
        ANDFL6_dm = new TANDFL6_dm(qApp);
    if (!A16NDFL6_dm)
        A16NDFL6_dm = new TA16NDFL6_dm(qApp);
    // The returned key ties the three tables together: the report row and its income rows below
    // carry it as NMR.
    const qint64 nmr = paper::insertRow(QStringLiteral("ANDFL6"), "NMR",
                                        {{"DAT", QDate(2017, 4, 20)}, {"NMP", 17601}, {"OKTMO", QStringLiteral("45383000")},
                                         {"KOR", 0}, {"STS", QString()}, {"STR", QString()}, {"PRM", QString()}});
    QVariantMap body = ndfl6sample::organisation2017().body;
    // erase already returns the next iterator, so the loop header has no increment. Dropping null
    // values keeps their columns out of the insert, which leaves them to the table's defaults.
    for (auto it = body.begin(); it != body.end();)
        it = it.value().isNull() ? body.erase(it) : std::next(it);
    // NMR has to be in the map before the keys are read, as they give both the column list and the
    // parameters.
    body.insert(QStringLiteral("NMR"), nmr);
    const QStringList columns = body.keys();
    // Keys KLIC and NMR, for instance, give "(KLIC, NMR) values (:KLIC, :NMR)", so a key of body
    // must be a column name.
    db.execute(QStringLiteral("insert into A16NDFL6 (%1) values (:%2)").arg(columns.join(QStringLiteral(", ")),
                                                                            columns.join(QStringLiteral(", :"))),
               body);
    for (const auto &r : ndfl6sample::organisation2017().rows)
        paper::insertRow(QStringLiteral("A16NDFL6A"), "NMA",
                         {{"NMR", nmr}, {"DDOH", r.ddoh}, {"DUDN", r.dudn}, {"DUPN", r.dupn}, {"DOH", r.doh},
                          {"NAL", r.nal}});
    // Kept in the returned PaperCase, this closure outlives the function, so it captures the
    // number by value and reaches the database through the global.
    const auto form = [nmr] {
        zr_dm->db.execute(QStringLiteral("update ANDFL6 set STS = '' where NMR = :N"), {{"N", nmr}});   // unformed
        DataSet *reg = Ndfl6Register(), *head = A16NDFL6_dm->qA16NDFL6;
        // Reopening makes the register read the status just reset; locate then puts it on this
        // report, the row handed to FormReport.
        reg->close();
        reg->setParam(QStringLiteral("IND_"), QStringLiteral("DAT"));
        reg->open();
        paper::need(reg->locate(QStringLiteral("NMR"), nmr), QStringLiteral("the register has no report"));
        head->close();
        head->setParam(QStringLiteral("NMR_"), nmr);
        head->open();
        TA16NDFL6_dm::FormReport(*reg, *head);
        head->close();
        reg->close();
    };
    form();
    const QString folder = testkit::tempDir() + QStringLiteral("/paper_table_ndfl6");
    // The folder is emptied first so that no file of an earlier call remains, and Load reads the
    // database anew, so a second forming shows in the file.
    const auto written = [nmr, folder] {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        TA16NDFL6_exp_class exp(folder, QStringLiteral("ndfl6"), TA16NDFL6_exp_class::Load(nmr));
        exp.Run();
        return exp.FilePath();
    };
    PaperCase c;
    // Only formed is filled here: the report's number, the closure that gathers what is shown, and
    // the one that forms the report again.
    c.formed = {nmr,
                [=] {
                    const QString xml = written();
                    return paper::Shown{{QString::fromLatin1(TA16NDFL6_exp_class::Knd), paper::texts(paper::taxFormPages(xml))},
                                        {"файл 1", testkit::xmlFields(xml)},
                                        {"окно: qA16NDFL6", paper::windowRows(*A16NDFL6_dm->qA16NDFL6, {{"NMR_", nmr}})}};
                },
                form};
    return c;
}

}

PAPER_TABLE_ROW("6-НДФЛ 2017 сформированный", "6-НДФЛ", formedNdfl6);
