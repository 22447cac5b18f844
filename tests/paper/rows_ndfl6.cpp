// 6-NDFL: the file written from a report of two rates and three income dates, and
// the form the tax-form printer renders from that file, as the report window prints.
#include "paper.h"

#include "ndfl/ndfl6/a16ndfl6_exp_class.h"
#include "ndfl6_sample.h"
#include "platform/common/decimal.h"
#include "platform/report/report.h"
#include "platform/taxprint/taxprint.h"
#include "testkit/testkit.h"

#include <QDir>

PAPER_ROW("6-НДФЛ 2017", [] {
    Ndfl6FileData d = ndfl6sample::organisation2017();
    // Every figure of its own: no two captions share a value.
    QVariantMap &b = d.body;
    b["KLIC"] = 17;
    b["NUN"] = 44;
    b["VOZV"] = 55;
    b["DIV13"] = Decimal::parse(QStringLiteral("2100.25"))->toVariant();
    b["NAD13"] = 273;
    b["AVA13"] = 66;
    b["VIC30"] = Decimal::parse(QStringLiteral("111.11"))->toVariant();

    const QString folder = testkit::tempDir() + QStringLiteral("/paper_ndfl6");
    QDir().mkpath(folder);
    TA16NDFL6_exp_class exp(folder, QString::fromLatin1(ndfl6sample::Name2017), d);
    exp.Run();
    const QString xml = exp.FilePath();

    taxprint::TaxDocPrinter printer;
    printer.SetFormsFolder(QStringLiteral(VERTAN_SOURCE_DIR "/forms"));
    const std::unique_ptr<report::Report> form = printer.Prepare(xml);
    PaperCase c{testkit::printedPdf(form->pages(), QStringLiteral("ndfl6")), xml, {}};

    const QString doc = QStringLiteral("Файл/Документ/");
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
