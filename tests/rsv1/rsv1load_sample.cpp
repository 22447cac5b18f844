/*
 * Composes section 6 pack files as text and places them on disk for loading. personXml renders
 * each person, section6Pack wraps them in the pack header and encodes the whole as Windows-1251,
 * and putPack writes the bytes and validates the file against a schema. putKnownSumPacks runs that
 * path for two packs whose totals are known beforehand. The row helpers build maps of pack numbers
 * and sums to compare with or store.
 */
#include "rsv1load_sample.h"

#include "platform/common/codepage.h"
#include "testkit/xsdcheck.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QTest>

namespace rsv1load {

namespace {

// The first and last day of the quarter of a period code ("3", "6", "9", "0").
QPair<QString, QString> quarterDays(const QString &q)
{
    if (q == QLatin1String("3"))
        return {QStringLiteral("01.01"), QStringLiteral("31.03")};
    if (q == QLatin1String("6"))
        return {QStringLiteral("01.04"), QStringLiteral("30.06")};
    if (q == QLatin1String("0"))
        return {QStringLiteral("01.10"), QStringLiteral("31.12")};
    // Code "9" arrives here, and so would any unknown code.
    return {QStringLiteral("01.07"), QStringLiteral("30.09")};
}

// The name spans from 1 January to the end of the quarter, not just the quarter itself: "6" and
// 2014 give a text from 01.01.2014 to 30.06.2014. The four values are substituted in one pass, so
// a percent sign inside one of them is not taken for a placeholder.
QString periodXml(const char *tag, const QString &q, const QString &y)
{
    return QStringLiteral("<%1><Квартал>%2</Квартал><Год>%3</Год><Название>С 01.01.%3 ПО %4.%3</Название></%1>")
        .arg(QString::fromUtf8(tag), q, y, quarterDays(q).second);
}

// Renders one person as a document of the pack. The parts are appended in document order and the
// schema check in putPack sees them in that order, so moving a block changes the result. Names and
// codes are inserted without escaping and must not contain XML markup.
QString personXml(int n, const Person &p, const Pack &pack)
{
    QString s = QStringLiteral("<СВЕДЕНИЯ_О_СУММЕ_ВЫПЛАТ_И_СТРАХОВОМ_СТАЖЕ_ЗЛ><НомерВпачке>%1</НомерВпачке>"
                               "<ТипСведений>%2</ТипСведений><РегистрационныйНомер>%3</РегистрационныйНомер>")
                    .arg(n)
                    .arg(p.kind, pack.rpfr);
    s += QStringLiteral("<СтраховойНомер>%1</СтраховойНомер>").arg(p.nst);
    s += QStringLiteral("<ФИО><Фамилия>%1</Фамилия><Имя>%2</Имя><Отчество>%3</Отчество></ФИО>").arg(p.fm, p.im, p.ot);
    s += periodXml("ОтчетныйПериод", pack.q, pack.y);
    // An empty corrQ means the person corrects nothing, and the element is left out altogether
    // rather than written empty.
    if (!p.corrQ.isEmpty())
        s += periodXml("КорректируемыйОтчетныйПериод", p.corrQ, p.corrY);
    int line = 0;
    for (const Cat &c : p.cats) {
        // Rows are numbered from 1, with months and totals in one sequence.
        ++line;
        s += QStringLiteral("<СведенияОсуммеВыплатИвознагражденийВпользуЗЛ><НомерСтроки>%1</НомерСтроки>"
                            "<ТипСтроки>%2</ТипСтроки>")
                 .arg(line)
                 .arg(c.type);
        // A total row carries no month, so the element is skipped for it.
        if (!c.month.isEmpty())
            s += QStringLiteral("<Месяц>%1</Месяц>").arg(c.month);
        // The same amount goes into both the payments and the part below the limit, and the other
        // two are zero. A total row gets line code 410 and any other row 411, whichever month it
        // is for.
        s += QStringLiteral("<КодСтроки>%1</КодСтроки><КодКатегории>%2</КодКатегории>"
                            "<СуммаВыплатИныхВознаграждений>%3</СуммаВыплатИныхВознаграждений>"
                            "<НеПревышающиеВсего>%3</НеПревышающиеВсего>"
                            "<НеПревышающиеПоДоговорам>0.00</НеПревышающиеПоДоговорам>"
                            "<ПревышающиеПредельную>0.00</ПревышающиеПредельную>"
                            "</СведенияОсуммеВыплатИвознагражденийВпользуЗЛ>")
                 .arg(c.type == QStringLiteral("ИТОГ") ? QStringLiteral("410") : QStringLiteral("411"), c.code, c.op);
    }
    s += QStringLiteral("<СуммаВзносовНаОПС>0.00</СуммаВзносовНаОПС>");
    // The additional tariff rows have their own numbering, which starts again from 1.
    line = 0;
    for (const Tariff &t : p.tariffs) {
        ++line;
        s += QStringLiteral("<СведенияОсуммеВыплатИвознагражденийПоДопТарифу><НомерСтроки>%1</НомерСтроки>"
                            "<ТипСтроки>%2</ТипСтроки>")
                 .arg(line)
                 .arg(t.type);
        if (!t.month.isEmpty())
            s += QStringLiteral("<Месяц>%1</Месяц>").arg(t.month);
        // Only the first of the two amounts comes from the data; the codes are 710 for a total and
        // 711 for the rest.
        s += QStringLiteral("<КодСтроки>%1</КодСтроки><КодСпециальнойОценкиУсловийТруда>%2"
                            "</КодСпециальнойОценкиУсловийТруда><СуммаВыплатПоДопТарифу27-1>%3"
                            "</СуммаВыплатПоДопТарифу27-1><СуммаВыплатПоДопТарифу27-2-18>0.00"
                            "</СуммаВыплатПоДопТарифу27-2-18></СведенияОсуммеВыплатИвознагражденийПоДопТарифу>")
                 .arg(t.type == QStringLiteral("ИТОГ") ? QStringLiteral("710") : QStringLiteral("711"), t.code, t.da);
    }
    // The service period is the quarter of the pack itself, even for a correcting person: "6" and
    // 2014 give 01.04.2014 to 30.06.2014. The conditions inside it are the same for each person.
    const auto [from, to] = quarterDays(pack.q);
    s += QStringLiteral("<СтажевыйПериод><НомерСтроки>1</НомерСтроки><ДатаНачалаПериода>%1.%3</ДатаНачалаПериода>"
                        "<ДатаКонцаПериода>%2.%3</ДатаКонцаПериода><КоличествоЛьготныхСоставляющих>1"
                        "</КоличествоЛьготныхСоставляющих><ЛьготныйСтаж><НомерСтроки>1</НомерСтроки><ОсобенностиУчета>"
                        "<ТерриториальныеУсловия><ОснованиеТУ>РКС</ОснованиеТУ><Коэффициент>0.70</Коэффициент>"
                        "</ТерриториальныеУсловия><ОсобыеУсловияТруда><ОснованиеОУТ>27-1</ОснованиеОУТ>"
                        "<ПозицияСписка>1010100а-1754б</ПозицияСписка></ОсобыеУсловияТруда></ОсобенностиУчета>"
                        "</ЛьготныйСтаж></СтажевыйПериод>"
                        "<ДатаЗаполнения>%4</ДатаЗаполнения></СВЕДЕНИЯ_О_СУММЕ_ВЫПЛАТ_И_СТРАХОВОМ_СТАЖЕ_ЗЛ>")
             .arg(from, to, pack.y, pack.made);
    return s;
}

} // namespace

// Builds the complete file: heading, pack description, persons and closing tags. Returns empty
// bytes if the text has a character that Windows-1251 lacks.
QByteArray section6Pack(const Pack &pack)
{
    // The pack number appears twice, padded to five digits in the file name and plain in the pack
    // description: 14 is written as 00014 and as 14. Each arg call fills the lowest placeholder
    // left, so the calls must keep the order of the numbers.
    QString s = QStringLiteral("<?xml version=\"1.0\" encoding=\"Windows-1251\" ?>\n<ФайлПФР%1>\n"
                               "<ИмяФайла>PFR-700-Y-%7-ORG-%3-DCK-%2-DPT-000000-DCK-00000.XML</ИмяФайла>\n"
                               "<ЗаголовокФайла><ВерсияФормата>07.00</ВерсияФормата><ТипФайла>ВНЕШНИЙ</ТипФайла>"
                               "<ПрограммаПодготовкиДанных><НазваниеПрограммы>ПРОБА</НазваниеПрограммы><Версия>1.0</Версия>"
                               "</ПрограммаПодготовкиДанных><ИсточникДанных>СТРАХОВАТЕЛЬ</ИсточникДанных></ЗаголовокФайла>\n"
                               "<ПачкаВходящихДокументов Окружение=\"В составе файла\" Стадия=\"До обработки\">\n"
                               "<СВЕДЕНИЯ_ПО_ПАЧКЕ_ДОКУМЕНТОВ_РАЗДЕЛА_6><НомерВпачке>1</НомерВпачке>"
                               "<ТипВходящейОписи>ОПИСЬ ПАЧКИ</ТипВходящейОписи><СоставительПачки><НалоговыйНомер>"
                               "<ИНН>7701234564</ИНН><КПП>770101001</КПП></НалоговыйНомер>"
                               "<НаименованиеОрганизации>ООО ПРОБА</НаименованиеОрганизации>"
                               "<РегистрационныйНомер>%3</РегистрационныйНомер></СоставительПачки>"
                               "<НомерПачки><Основной>%4</Основной></НомерПачки><СоставДокументов><Количество>1</Количество>"
                               "<НаличиеДокументов><ТипДокумента>СВЕДЕНИЯ_О_СУММЕ_ВЫПЛАТ_И_СТРАХОВОМ_СТАЖЕ_ЗЛ</ТипДокумента>"
                               "<Количество>%5</Количество></НаличиеДокументов></СоставДокументов>"
                               "<ДатаСоставления>%8</ДатаСоставления><ТипСведений>%6</ТипСведений>")
                    .arg(pack.ns ? QStringLiteral(" xmlns=\"http://schema.pfr.ru\"") : QString())
                    .arg(pack.pch, 5, 10, QLatin1Char('0'))
                    .arg(pack.rpfr)
                    .arg(pack.pch)
                    .arg(pack.persons.size())
                    .arg(pack.kind, pack.y, pack.made);
    s += periodXml("ОтчетныйПериод", pack.q, pack.y);
    if (!pack.corrQ.isEmpty())
        s += periodXml("КорректируемыйОтчетныйПериод", pack.corrQ, pack.corrY);
    // The two sums are written together or not at all, and ops decides: stn without ops is
    // ignored.
    if (!pack.ops.isEmpty())
        s += QStringLiteral("<БазаДляНачисленияСтраховыхВзносовНеПревышающаяПредельную>%1"
                            "</БазаДляНачисленияСтраховыхВзносовНеПревышающаяПредельную>"
                            "<СтраховыхВзносовОПС>%2</СтраховыхВзносовОПС>")
                 .arg(pack.ops, pack.stn);
    s += QStringLiteral("</СВЕДЕНИЯ_ПО_ПАЧКЕ_ДОКУМЕНТОВ_РАЗДЕЛА_6>\n");
    // The pack description is document 1, so the increment before use gives the first person
    // number 2.
    int n = 1;
    for (const Person &p : pack.persons)
        s += personXml(++n, p, pack) + QLatin1Char('\n');
    s += QStringLiteral("</ПачкаВходящихДокументов>\n</ФайлПФР>\n");
    int bad = -1;
    const std::optional<QByteArray> bytes = Cp1251::encode(s, &bad);
    // Shows up to 20 characters from the first one that cannot be encoded, which is enough to find
    // it in the text.
    if (!bytes)
        qWarning() << "not Windows-1251:" << s.mid(bad, 20);
    return bytes.value_or(QByteArray());
}

// Shorthand that leaves the period, dates and sums at the defaults of Pack. The kind and corrected
// quarter apply to the pack alone; each person carries its own and must be given matching values
// by the caller.
QByteArray section6Pack(int pch, const QList<Person> &persons, bool ns, const QString &kind, const QString &corrQ,
                        const QString &rpfr)
{
    Pack p;
    p.pch = pch;
    p.persons = persons;
    p.ns = ns;
    p.kind = kind;
    p.corrQ = corrQ;
    p.rpfr = rpfr;
    return section6Pack(p);
}

Person nrPerson(const QString &nst, const QString &fm, const QString &im, const QString &ot, const QString &first,
                const QString &third)
{
    Person p;
    p.nst = nst;
    p.fm = fm;
    p.im = im;
    p.ot = ot;
    // The total row is independent of the months: it says 100000, while the two month rows make
    // 20000 + 15000 = 35000. The pack sums in putKnownSumPacks are built on the 35000, and there
    // is no row for the middle month.
    p.cats = {{QStringLiteral("ИТОГ"), {}, QStringLiteral("НР"), QStringLiteral("100000.00")},
              {QStringLiteral("МЕСЦ"), first, QStringLiteral("НР"), QStringLiteral("20000.00")},
              {QStringLiteral("МЕСЦ"), third, QStringLiteral("НР"), QStringLiteral("15000.00")}};
    return p;
}

void writeFile(const QString &path, const QByteArray &data)
{
    // The file is closed when this object leaves scope, so the data is on disk by the time putPack
    // validates it. A failed open fails the test and returns from here, not from the caller.
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write(data);
}

// Returns the path of a file that passed, or an empty string after logging the schema errors. A
// rejected file stays in the directory.
QString putPack(const QString &dir, const QString &name, const QByteArray &data, const char *xsd)
{
    const QString path = QDir(dir).filePath(name);
    writeFile(path, data);
    const QStringList errors = xsdcheck::validateWithoutRootNamespace(path, xsdcheck::schemaPath(QString::fromUtf8(xsd)));
    if (!errors.isEmpty())
        qWarning() << name << errors;
    return errors.isEmpty() ? path : QString();
}

QVariantMap initialPackRow(int pp, int pch, int kzl, int ops, int stn)
{
    return {{QStringLiteral("PP"), pp}, {QStringLiteral("OPS"), ops}, {QStringLiteral("STN"), stn},
            {QStringLiteral("KZL"), kzl}, {QStringLiteral("PCH"), pch}};
}

// The three correction sums are zero; a caller that needs others replaces them in the returned
// map.
QVariantMap correctivePackRow(int pp, int pch, int kzl, const QString &per, const QString &god)
{
    return {{QStringLiteral("PP"), pp},    {QStringLiteral("PER"), per},   {QStringLiteral("GOD"), god},
            {QStringLiteral("SDN14"), 0}, {QStringLiteral("SDN10"), 0}, {QStringLiteral("NDN10"), 0},
            {QStringLiteral("KZL"), kzl}, {QStringLiteral("PCH"), pch}};
}

QStringList putKnownSumPacks(const QString &dir)
{
    Pack initial;
    initial.pch = 14;
    initial.q = QStringLiteral("6");
    initial.made = QStringLiteral("15.07.2014");
    initial.persons = {nrPerson(QStringLiteral("123-456-789 64"), QStringLiteral("СУММОВ"), QStringLiteral("ИВАН"), {}, "04", "06"),
                       nrPerson(QStringLiteral("987-654-321 83"), QStringLiteral("ИТОГОВА"), QStringLiteral("ОЛЬГА"), {}, "04", "06")};
    // Two persons with month rows of 35000 each make 70000.
    initial.ops = QStringLiteral("70000.00");
    initial.stn = QStringLiteral("15400.00");
    // Starts as a copy, so the reporting period and the date of making stay those of the initial
    // pack; the lines below replace what differs.
    Pack corrective = initial;
    corrective.pch = 15;
    corrective.kind = QStringLiteral("КОРРЕКТИРУЮЩАЯ");
    corrective.corrQ = QStringLiteral("3");
    Person p = nrPerson(QStringLiteral("123-456-789 64"), QStringLiteral("СУММОВ"), QStringLiteral("ИВАН"), {}, "01", "03");
    // Both the pack and the person state the kind and the corrected quarter, so they are set in
    // both places.
    p.kind = corrective.kind;
    p.corrQ = QStringLiteral("3");
    p.corrY = QStringLiteral("2014");
    corrective.persons = {p};
    // One person, hence half of the initial pack's sums: 35000 and 7700.
    corrective.ops = QStringLiteral("35000.00");
    corrective.stn = QStringLiteral("7700.00");
    QStringList names;
    for (const Pack &pack : {initial, corrective}) {
        // Must match the name that section6Pack writes inside the file, including the padding:
        // pack 14 gives DCK-00014. The year is fixed here but comes from the pack there.
        const QString name = QStringLiteral("PFR-700-Y-2014-ORG-%1-DCK-%2-DPT-000000-DCK-00000.XML")
                                 .arg(pack.rpfr)
                                 .arg(pack.pch, 5, 10, QLatin1Char('0'));
        // One rejected pack empties the whole result, so a caller gets either both names or none.
        if (putPack(dir, name, section6Pack(pack)).isEmpty())
            return {};
        names << name;
    }
    return names;
}

}
