// The tax RSV: the file written from a report of two tariffs, four appendices and
// three persons, every figure of its own, and the form the tax-form printer renders
// from that file, as the report window prints.
#include "paper.h"

#include "platform/report/report.h"
#include "core/zr_dm.h"
#include "platform/db/database.h"
#include "rsv/a17rsv_doc.h"
#include "rsv/a17rsv_dm.h"
#include "rsv/a17rsv_exp_class.h"
#include "rsv/arsv_dm.h"
#include "rsv_sample.h"
#include "testkit/testkit.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QRegularExpression>
#include <tuple>

namespace {

// Gives every amount and count of the map a value no other figure has: amounts
// 1013.01, 1026.02 ..., counts 11, 12 ... (codes, flags and dates stay).
void distinct(QVariantMap &m, int &k, const QStringList &keep = {})
{
    // Exactly two decimals are asked for, so "12.5" or a date stays. A code written like 62.01 has
    // the shape of an amount too and would have to be named in keep.
    static const QRegularExpression amount(QStringLiteral("^-?\\d+\\.\\d\\d$"));
    for (auto it = m.begin(); it != m.end(); ++it) {
        if (keep.contains(it.key()))
            continue;
        // The type held in the variant decides: text must look like an amount, while an integer is
        // taken for a count whatever it means. An integer flag must therefore be listed in keep.
        if (it.value().typeId() == QMetaType::QString && amount.match(it.value().toString()).hasMatch()) {
            ++k;
            // The whole part grows by 13 with k and the decimals are k modulo 100: k = 5 gives
            // 1065.05, k = 100 gives 2300.00. A negative amount becomes positive.
            it.value() = QStringLiteral("%1.%2").arg(1000 + 13 * k).arg(k % 100, 2, 10, QLatin1Char('0'));
        } else if (it.value().typeId() == QMetaType::Int || it.value().typeId() == QMetaType::LongLong) {
            // Counts draw on the same counter as amounts, so after an amount at k = 5 the next
            // count is 16.
            it.value() = 10 + ++k;
        }
    }
}

using testkit::PaperValue;

// Collects expected values for one file. values refers to the vector of the PaperCase, so that
// case must outlive this object and stay where it is.
struct Rsv {
    QString xml;
    QVector<PaperValue> &values;

    // Every attribute of the element at path on the line of the caption, below the headings.
    void line(const QString &path, const QString &caption, const QStringList &under, const QString &attribute = QStringLiteral("*"))
    {
        // With path "РасчетСВ/ОбязПлатСВ" and attribute "ОКТМО" this asks for
        // Файл/Документ/РасчетСВ/ОбязПлатСВ/@ОКТМО. The 0 stands where the title page passes its
        // page number; here the headings in under narrow the place.
        testkit::addFileValues(values, xml, QStringLiteral("Файл/Документ/") + path + QStringLiteral("/@") + attribute,
                               caption, 0, under);
    }
};

}

// The sample's figures are renumbered, written and printed, then the form is walked section by
// section, pairing values of the file with the line code they stand on. Codes repeat: 010 occurs
// in both subsections of appendix 1 and in appendices 2, 3, 5 and 7. The headings passed along
// tell these lines apart, and the distinct figures keep a value from being found on a wrong line
// by chance.
PAPER_ROW("РСВ 2017", [] {
    RsvFileData d = rsvsample::organisation();
    int k = 0;
    // One k runs through the header, the tariffs and the persons. Restarting it for a map would
    // repeat figures already given out.
    distinct(d.header, k, {QStringLiteral("P2P001")});
    for (QVariantMap &t : d.tariffs)
        distinct(t, k);
    // Only the amounts by category and by additional tariff are renumbered; the person's own
    // details stay as the sample has them. The references matter, since a copy would leave d
    // unchanged.
    for (RsvPerson &p : d.persons) {
        for (QVariantMap &c : p.categories)
            distinct(c, k);
        for (QVariantMap &a : p.additional)
            distinct(a, k);
    }
    const QString folder = testkit::tempDir() + QStringLiteral("/paper_rsv");
    QDir().mkpath(folder);
    TA17RSV_exp_class(folder, QLatin1String(rsvsample::NameOrganisation), d).WriteFile();
    // The path is put together from the folder and name given to the writer, with the extension
    // .xml.
    const QString xml = QDir(folder).filePath(QLatin1String(rsvsample::NameOrganisation) + QStringLiteral(".xml"));

    PaperCase c{testkit::printedPdf(paper::taxFormPages(xml), QStringLiteral("rsv")), xml, {}};
    // f appends straight to c.values, so c is made first.
    Rsv f{xml, c.values};

    // The title page.
    struct { const char *path, *attribute, *caption; } title[] = {
        {"", "НомКорр", "Номер корректировки"},
        {"", "Период", "Расчетный (отчетный) период (код)"},
        {"", "ОтчетГод", "Календарный год"},
        {"", "КодНО", "Представляется в налоговый орган (код)"},
        {"", "ПоМесту", "по месту нахождения (учета) (код)"},
        {"СвНП", "ОКВЭД", "Код вида экономической деятельности по"},
        {"СвНП", "Тлф", "Номер контактного телефона"},
        {"СвНП/НПЮЛ", "КПП", "КПП"},
        {"СвНП/НПЮЛ/СвРеоргЮЛ", "ФормРеорг", "Форма реорганизации (ликвидация) (код)"},
        {"СвНП/НПЮЛ/СвРеоргЮЛ", "ИННЮЛ", "ИНН/КПП реорганизованной организации"},
        {"СвНП/НПЮЛ/СвРеоргЮЛ", "КПП", "ИНН/КПП реорганизованной организации"},
        {"Подписант", "ПрПодп", "плательщика"},
        {"", "ДатаДок", "Дата"},
    };
    // The final 1 ties these captions to the title page. The INN and the KPP of the reorganised
    // organisation share one caption, as the form prints them on one line.
    for (const auto &t : title) {
        const QString path = QStringLiteral("Файл/Документ/") + QString::fromUtf8(t.path);
        testkit::addFileValues(c.values, xml, path + QStringLiteral("/@") + QString::fromUtf8(t.attribute),
                               QString::fromUtf8(t.caption), 1);
    }

    // The INN in its twelve boxes, the unused ones dashed, on the title page and on the
    // pages after it.
    for (int page : {1, 2})
        testkit::addBoxedValue(c.values, xml, QStringLiteral("Файл/Документ/СвНП/НПЮЛ/@ИННЮЛ"), QStringLiteral("ИНН"), 12,
                               page);

    // Section 1: each payable amount on its line code.
    const QStringList s1{QStringLiteral("Раздел 1. Сводные данные")};
    // The trailing slash lets child names be appended directly; chopped(1) takes it off again
    // where the element itself is meant, as for the OKTMO below.
    const QString due = QStringLiteral("РасчетСВ/ОбязПлатСВ/");
    f.line(due.chopped(1), QStringLiteral("Код по ОКТМО"), s1, QStringLiteral("ОКТМО"));
    // Amounts come in fours, the period and then its three months: 030 with 031 to 033, 110 with
    // 111 to 113. A payable amount (110 to 113) and an excess of expenses (120 to 123) lie in
    // different elements of УплПревОСС.
    struct { const char *path, *attribute, *code; } section1[] = {
        {"УплПерОПС", "КБК", "020"}, {"УплПерОПС", "СумСВУплПер", "030"}, {"УплПерОПС", "СумСВУпл1М", "031"},
        {"УплПерОПС", "СумСВУпл2М", "032"}, {"УплПерОПС", "СумСВУпл3М", "033"},
        {"УплПерОМС", "КБК", "040"}, {"УплПерОМС", "СумСВУплПер", "050"}, {"УплПерОМС", "СумСВУпл1М", "051"},
        {"УплПерОМС", "СумСВУпл2М", "052"}, {"УплПерОМС", "СумСВУпл3М", "053"},
        {"УплПревОСС", "КБК", "100"},
        {"УплПревОСС/УплПерОСС", "СумСВУплПер", "110"}, {"УплПревОСС/УплПерОСС", "СумСВУпл1М", "111"},
        {"УплПревОСС/УплПерОСС", "СумСВУпл2М", "112"}, {"УплПревОСС/УплПерОСС", "СумСВУпл3М", "113"},
        {"УплПревОСС/ПревРасхОСС", "ПревРасхСВПер", "120"}, {"УплПревОСС/ПревРасхОСС", "ПревРасхСВ1М", "121"},
        {"УплПревОСС/ПревРасхОСС", "ПревРасхСВ2М", "122"}, {"УплПревОСС/ПревРасхОСС", "ПревРасхСВ3М", "123"},
    };
    // The values are read here and added one by one, so a path the file does not have gives an
    // empty list and nothing is expected on its code.
    for (const auto &l : section1)
        for (const QString &v : testkit::xmlValues(xml, QStringLiteral("Файл/Документ/") + due + QString::fromUtf8(l.path)
                                                             + QStringLiteral("/@") + QString::fromUtf8(l.attribute)))
            c.values << PaperValue{QString::fromLatin1(l.code), v, 0, s1};

    // Appendix 1, a sheet per tariff: subsection 1.1 (pension) and 1.2 (medical).
    const QStringList tariffs = testkit::xmlValues(xml, QStringLiteral("Файл/Документ/") + due + QStringLiteral("РасчСВ_ОПС_ОМС/@ТарифПлат"));
    // The tariff codes are read in file order and XML positions start at 1, so tariffs.at(0)
    // belongs to РасчСВ_ОПС_ОМС[1].
    for (int i = 0; i < tariffs.size(); ++i) {
        // The heading includes the tariff code, which tells the sheets of two tariffs apart.
        const QString sheet = QStringLiteral("Код тарифа плательщика 001 ") + tariffs.at(i);
        const QString t = due + QStringLiteral("РасчСВ_ОПС_ОМС[%1]/").arg(i + 1);
        // This line is itself the start of the sheet's heading, so it is looked for under no
        // other.
        f.line(t.chopped(1), QStringLiteral("Код тарифа плательщика 001"), {}, QStringLiteral("ТарифПлат"));
        const QStringList ops{sheet, QStringLiteral("Подраздел 1.1")}, oms{sheet, QStringLiteral("Подраздел 1.2")};
        // Only the first entry spells out std::pair: it fixes the type of the list, and the bare
        // braces after it convert to that type. An entry put in front of it would have to take
        // over the spelling. The same holds for the lists below.
        for (const auto &[e, code] : {std::pair{"КолСтрахЛицВс", "010"}, {"КолЛицНачСВВс", "020"}, {"ПревБазОПС", "021"},
                                     {"ВыплНачислФЛ", "030"}, {"НеОбложенСВ", "040"}, {"БазНачислСВ", "050"},
                                     {"БазПревышОПС", "051"}, {"НачислСВ", "060"}, {"НачислСВНеПрев", "061"},
                                     {"НачислСВПрев", "062"}})
            f.line(t + QStringLiteral("РасчСВ_ОПС/") + QString::fromUtf8(e), QString::fromLatin1(code), ops);
        // The medical part has codes of its own: 050 is the base in both subsections, but 060 has
        // no breakdown into 061 and 062 here, and there is no 021 or 051.
        for (const auto &[e, code] : {std::pair{"КолСтрахЛицВс", "010"}, {"КолЛицНачСВВс", "020"}, {"ВыплНачислФЛ", "030"},
                                     {"НеОбложенСВ", "040"}, {"БазНачислСВ", "050"}, {"НачислСВ", "060"}})
            f.line(t + QStringLiteral("РасчСВ_ОМС/") + QString::fromUtf8(e), QString::fromLatin1(code), oms);
    }

    // Appendix 2: social insurance; the marks and the amounts of line 090 on two lines.
    const QStringList a2{QStringLiteral("Приложение 2 к разделу 1")};
    // The dot is part of the element's name, not a step of the path.
    const QString oss = due + QStringLiteral("РасчСВ_ОСС.ВНМ");
    f.line(oss, QStringLiteral("001"), a2, QStringLiteral("ПризВыпл"));
    for (const auto &[e, code] : {std::pair{"КолСтрахЛицВс", "010"}, {"ВыплНачислФЛ", "020"}, {"НеОбложенСВ", "030"},
                                 {"БазПревышСВ", "040"}, {"БазНачислСВ", "050"}, {"БазНачСВФарм", "051"},
                                 {"БазНачСВЧлЭС", "052"}, {"БазНачСВПат", "053"}, {"БазНачСВИнЛиц", "054"},
                                 {"НачислСВ", "060"}, {"ПроизвРасхСО", "070"}, {"ВозмРасхСО", "080"}})
        f.line(oss + QLatin1Char('/') + QString::fromUtf8(e), QString::fromLatin1(code), a2);
    // The asterisk stands for the child elements of УплСВПрев, so they need not be named. Their
    // marks and amounts are sought by different captions.
    f.line(oss + QStringLiteral("/УплСВПрев/*"), QStringLiteral("подлежащих уплате (1) /"), a2, QStringLiteral("Признак"));
    f.line(oss + QStringLiteral("/УплСВПрев/*"), QStringLiteral("признак, сумма"), a2, QStringLiteral("Сумма"));

    // Appendix 3: the expenses by kind of benefit.
    const QStringList a3{QStringLiteral("Приложение 3 к разделу 1")};
    // These pairs name child elements, whose attributes are all expected on the one code.
    for (const auto &[e, code] : {std::pair{"ПосВрНетр", "010"}, {"ПосВрНетрСов", "011"}, {"ПосВрНетрИн", "020"},
                                 {"ПосВрНетрИнСов", "021"}, {"БеремРод", "030"}, {"БеремРодСов", "031"},
                                 {"ЕдПосРанБерем", "040"}, {"ЕдПосРожд", "050"}, {"ЕжПосУходРеб", "060"},
                                 {"ЕжПосУходРеб1", "061"}, {"ЕжПосУходРеб2", "062"}, {"ОплДопВыхИнв", "070"},
                                 {"СВДопУходИнв", "080"}, {"СоцПосПогреб", "090"}, {"Итого", "100"},
                                 {"НачНевыплПос", "110"}})
        f.line(due + QStringLiteral("РасхОССЗак/") + QString::fromUtf8(e), QString::fromLatin1(code), a3);

    // Appendices 5 and 7: the conditions of the reduced tariffs.
    const QStringList a5{QStringLiteral("Приложение 5 к разделу 1")}, a7{QStringLiteral("Приложение 7 к разделу 1")};
    const QString p5 = due + QStringLiteral("ПравТариф3.1.427");
    for (const auto &[a, code] : {std::pair{"СрЧисл_9МПр", "010"}, {"СрЧисл_Пер", "010"}, {"Дох248_9МПр", "020"},
                                 {"Дох248_Пер", "020"}, {"ДохКр5.427_9МПр", "030"}, {"ДохКр5.427_Пер", "030"},
                                 {"ДолДох5.427_9МПр", "040"}, {"ДолДох5.427_Пер", "040"}})
        f.line(p5, QString::fromLatin1(code), a5, QString::fromUtf8(a));
    f.line(p5 + QStringLiteral("/СвРеестрАкОрг"), QStringLiteral("050"), a5);
    for (const auto &[a, code] : {std::pair{"ДохВсПер", "010"}, {"ДохЦелПостПер", "020"}, {"ДохГрантПер", "030"},
                                 {"ДохЭкДеятПер", "040"}, {"ДолДохПер", "050"}})
        f.line(due + QStringLiteral("ПравТариф7.1.427"), QString::fromLatin1(code), a7, QString::fromUtf8(a));

    // Section 3, a sheet per person: the heading's figures on the line of its date,
    // the person's details on their codes, the months of 3.2.1 and 3.2.2 on their
    // month, the totals on their own line.
    const int persons = int(testkit::xmlValues(xml, QStringLiteral("Файл/Документ/РасчетСВ/ПерсСвСтрахЛиц/@Номер")).size());
    // Declared outside the loop on purpose. The heading reads the same for each person, so the
    // list gains one copy per turn: person 1 is sought under one such heading, person 3 under
    // three in a row. A list made afresh in the loop would give them all the same place.
    QStringList sheet;
    for (int i = 1; i <= persons; ++i) {
        sheet << QStringLiteral("Раздел 3. Персонифицированные сведения");
        const QString p = QStringLiteral("РасчетСВ/ПерсСвСтрахЛиц[%1]").arg(i);
        // value(0) gives an empty string when the element has no date, where at(0) would go out of
        // range.
        const QString date = testkit::xmlValues(xml, QStringLiteral("Файл/Документ/") + p + QStringLiteral("/@Дата")).value(0);
        // The date serves as the caption of this line, so it is not itself among the values
        // expected there.
        for (const char *a : {"НомКорр", "Период", "ОтчетГод", "Номер"})
            f.line(p, date, sheet, QString::fromUtf8(a));
        const QStringList identity = sheet + QStringList{QStringLiteral("3.1. Данные о физическом лице")};
        for (const auto &[a, code] : {std::pair{"ИННФЛ", "060"}, {"СНИЛС", "070"}, {"ДатаРожд", "110"}, {"Гражд", "120"},
                                     {"Пол", "130"}, {"КодВидДок", "140"}, {"СерНомДок", "150"}, {"ПризОПС", "160"},
                                     {"ПризОМС", "170"}, {"ПризОСС", "180"}})
            if (!testkit::xmlValues(xml, QStringLiteral("Файл/Документ/") + p + QStringLiteral("/ДанФЛПолуч/@") + QString::fromUtf8(a)).isEmpty())
                f.line(p + QStringLiteral("/ДанФЛПолуч"), QString::fromLatin1(code), identity, QString::fromUtf8(a));
        // The parts of the name are attributes of the nested ФИО, hence a loop of their own for
        // codes 080 to 100.
        for (const auto &[a, code] : {std::pair{"Фамилия", "080"}, {"Имя", "090"}, {"Отчество", "100"}})
            if (!testkit::xmlValues(xml, QStringLiteral("Файл/Документ/") + p + QStringLiteral("/ДанФЛПолуч/ФИО/@") + QString::fromUtf8(a)).isEmpty())
                f.line(p + QStringLiteral("/ДанФЛПолуч/ФИО"), QString::fromLatin1(code), identity, QString::fromUtf8(a));
        const QString pays = p + QStringLiteral("/СвВыплСВОПС/");
        // A month of 3.2.1 has a line per category, of 3.2.2 a line per tariff.
        for (const auto &[part, total, month, key] : {std::tuple{"3.2.1", "СвВыпл", "СвВыплМК", "@Месяц @КодКатЛиц"},
                                                      {"3.2.2", "ВыплСВДоп", "ВыплСВДопМТ", "@Месяц @Тариф"}}) {
            const QStringList below = sheet + QStringList{QString::fromLatin1(part)};
            const QString t = pays + QString::fromUtf8(total);
            // A person may have only one of the two parts; without attributes on the totals the
            // part is passed over, months included.
            if (testkit::xmlValues(xml, QStringLiteral("Файл/Документ/") + t + QStringLiteral("/@*")).isEmpty())
                continue;
            f.line(t, QStringLiteral("Всего за последние три месяца"), below);
            // The month elements are children of the totals element. "@*" expects all their
            // attributes on the line found by the key.
            testkit::addRecordValues(c.values, xml, QStringLiteral("Файл/Документ/") + t + QLatin1Char('/') + QString::fromUtf8(month),
                                     QString::fromUtf8(key), {QStringLiteral("@*")}, 0, below);
        }
    }
    return c;
});

namespace {

// A report of the first quarter of 2017 made as "Создать" makes it (the organisation's
// details copied from its card), two persons in section 3, formed as the report
// window forms it; its form printed from its file as the window prints it.
PaperCase formedRsv()
{
    Database &db = zr_dm->db;
    // The modules are created on first use and shared after that; the closures below need their
    // datasets.
    if (!ARSV_dm)
        ARSV_dm = new TARSV_dm(qApp);
    if (!A17RSV_dm)
        A17RSV_dm = new TA17RSV_dm(qApp);
    // The organisation's card is filled before the report is created, because creation copies the
    // details from it. There is no where clause, so the update touches all rows of S_OFF.
    db.execute(QStringLiteral("update S_OFF set LIC = 'ul', ORG = 'ООО \"Расчетный Лист\"', INN = '7701234564', "
                              "KPP = '770145001', OKTMO = '45383000', OKVED2 = '62.01', OTV = '1', FMO = 'Листов', "
                              "IMO = 'Лев', OTO = 'Львович', TLF = '84957654321'"));
    // The number is drawn beforehand since the procedure takes it as a parameter, and the rows of
    // section 3 refer to it.
    const qint64 nmr = db.nextId();
    {
        WriteScope w(db);   // a selectable procedure that writes
        // Selecting from the procedure is what runs it; the KOR it returns is not used. The commit
        // comes before the scope ends and before section 3 is filled.
        db.selectValue(QStringLiteral("select KOR from ARSV_NEW(:N, :D, :P)"), {{"N", nmr}, {"D", QDate(2017, 4, 20)}, {"P", 17701}});
        w.commit();
    }
    const char *persons[][4] = {{"Расчетова", "Раиса", "Петровна", "112-233-445 95"}, {"Дубовой", "Лука", "Ильич", "123-456-789 64"}};
    // Keys are passed down the chain: INS of the person goes into A17RSVR3, whose NM3 goes into
    // the row of amounts. This fixes the order of the inserts.
    for (const auto &p : persons) {
        const qint64 ins = paper::insertRow(QStringLiteral("PASPO"), "INS",
                                            {{"FM", QString::fromUtf8(p[0])}, {"IM", QString::fromUtf8(p[1])},
                                             {"OT", QString::fromUtf8(p[2])}, {"NST", QString::fromUtf8(p[3])},
                                             {"DR", QDate(1980, 5, 6)}, {"MG", QStringLiteral("g")}, {"GRA", QStringLiteral("643")},
                                             {"KUDL", QStringLiteral("21")}, {"NUDL", QStringLiteral("45 01 123456")}});
        const qint64 nm3 = paper::insertRow(QStringLiteral("A17RSVR3"), "NM3",
                                            {{"NMR", nmr}, {"INS", ins}, {"OPS", "1"}, {"OMS", "1"}, {"OSS", "1"}});
        // The contribution agrees with its base: 2200 is 22 percent of 10000.
        paper::insertRow(QStringLiteral("A17RSVR3A"), "NMA",
                         {{"NM3", nm3}, {"KAT", QStringLiteral("НР")}, {"AVT", QStringLiteral("a")}, {"VP1", 10000},
                          {"OP1", 10000}, {"SV1", 2200}});
    }
    // Unform comes first so that the closure can run again on a report already formed. Form
    // reports a refusal by its result, and a refusal that is not empty fails the row with its
    // text.
    const auto form = [nmr] {
        TA17RSV_doc::Unform(nmr);
        const TRefusals refused = TA17RSV_doc::Form(nmr);
        paper::need(refused.isEmpty(), QStringLiteral("forming refused: ") + refused.Text());
    };
    form();
    const QString folder = testkit::tempDir() + QStringLiteral("/paper_table_rsv");
    // The folder is cleared so that only the file of this call is in it, and Load takes the report
    // from the database each time. The name "rsv" given to the writer must match the path
    // returned.
    const auto written = [nmr, folder] {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        TA17RSV_exp_class writer(folder, QStringLiteral("rsv"), TA17RSV_exp_class::Load(nmr));
        writer.WriteFile();
        return folder + QStringLiteral("/rsv.xml");
    };
    PaperCase c;
    // The copies held by these closures keep them usable after the function returns. What is shown
    // has four parts: the printed texts, the file's fields, and the rows of two window datasets,
    // both opened for this report through NMR_.
    c.formed = {nmr,
                [=] {
                    const QString xml = written();
                    return paper::Shown{{QString::fromLatin1(TA17RSV_exp_class::Knd), paper::texts(paper::taxFormPages(xml))},
                                        {"файл 1", testkit::xmlFields(xml)},
                                        {"окно: qA17RSVR3_DOC", paper::windowRows(*A17RSV_dm->qA17RSVR3_DOC, {{"NMR_", nmr}})},
                                        {"окно: qA17RSVR3", paper::windowRows(*A17RSV_dm->qA17RSVR3, {{"NMR_", nmr}})}};
                },
                form};
    return c;
}

}

PAPER_TABLE_ROW("РСВ 2017 сформированный", "РСВ", formedRsv);
