#include "rsv1/a14/a14rsv1_xml.h"

#include "core/zrexport.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <stdexcept>

namespace rsv1xml {

using pfr700::Amount;
using pfr700::Count;
using pfr700::Writer;

// --- the forms ------------------------------------------------------------------------

const CalcYear &Year2014()
{
    static const CalcYear y = [] {
        CalcYear c;
        c.form = 2014;
        c.document = "РАСЧЕТ_ПО_СТРАХОВЫМ_ВЗНОСАМ_НА_ОПС_И_ОМС_ПЛАТЕЛЬЩИКАМИ_ПРОИЗВОДЯЩИМИ_ВЫПЛАТЫ_ФЛ_2014";
        c.section1 = {
            {"ОстатокЗадолженностиНаНачалоРасчетногоПериода2014", "100", Section1Group::Full},
            {"НачисленоСначалаРасчетногоПериода2014", "110", Section1Group::Accrued, true},
            {"ДоначисленоСначалаРасчетногоПериода2014всего", "120", Section1Group::Full},
            {"ДоначисленоСначалаРасчетногоПериода2014превышающие", "121", Section1Group::Excess},
            {"ВсегоКуплате2014", "130", Section1Group::Full},
            {"УплаченоСначалаРасчетногоПериода2014", "140", Section1Group::Full, true},
            {"ОстатокЗадолженностиНаКонецРасчетногоПериода2014", "150", Section1Group::Full},
        };
        c.section1Months = {QStringLiteral("ВсегоСначалаРасчетногоПериода2014"),
                            QStringLiteral("ПоследниеТриМесяца1с2014"), QStringLiteral("ПоследниеТриМесяца2с2014"),
                            QStringLiteral("ПоследниеТриМесяца3с2014"), QStringLiteral("ПоследниеТриМесяцаИтого2014")};
        c.pensionGroup = "НаОбязательноеПенсионноеСтрахование2014";
        c.medical = {{"СуммаВыплатИвознаграждений", "210", "P210"},
                     {"НеПодлежащиеОбложению", "211", "P211"},
                     {"СуммаРасходовПринимаемыхКвычету", "212", "P212"},
                     {"ПревышающиеПредельнуюВеличинуБазы", "213", "P213"},
                     {"БазаДляНачисленияСтраховыхВзносовНаОМС", "214", "P214"},
                     {"НачисленоНаОМС", "215", "P215"}};
        c.section3 = "Раздел3РасчетНаПравоПримененияПониженногоТарифа2014";
        c.section3Parts = {QStringLiteral("31"), QStringLiteral("32"), QStringLiteral("33"),
                           QStringLiteral("34"), QStringLiteral("35"), QStringLiteral("36")};
        c.section4 = "Раздел4СуммыДоначисленныхСтраховыхВзносов2014";
        return c;
    }();
    return y;
}

const CalcYear &Year2015()
{
    // The 2014 document with the 2015 differences.
    static const CalcYear y = [] {
        CalcYear c = Year2014();
        c.form = 2015;
        c.document = "РАСЧЕТ_ПО_СТРАХОВЫМ_ВЗНОСАМ_НА_ОПС_И_ОМС_ПЛАТЕЛЬЩИКАМИ_ПРОИЗВОДЯЩИМИ_ВЫПЛАТЫ_ФЛ_2015";
        c.section1 = {
            {"ОстатокЗадолженностиНаНачалоРасчетногоПериода", "100", Section1Group::Full},
            {"НачисленоСначалаРасчетногоПериода", "110", Section1Group::Accrued, true},
            {"ДоначисленоСначалаРасчетногоПериодаВсего", "120", Section1Group::Full},
            {"ДоначисленоСначалаРасчетногоПериодаПревышающие", "121", Section1Group::Excess},
            {"ВсегоКуплате", "130", Section1Group::Full},
            {"УплаченоСначалаРасчетногоПериода", "140", Section1Group::Full, true},
            {"ОстатокЗадолженностиНаКонецРасчетногоПериода", "150", Section1Group::Full},
        };
        c.section1Months = {QStringLiteral("ВсегоСначалаРасчетногоПериода"), QStringLiteral("ПоследниеТриМесяца1"),
                            QStringLiteral("ПоследниеТриМесяца2"), QStringLiteral("ПоследниеТриМесяца3"),
                            QStringLiteral("ПоследниеТриМесяцаИтого")};
        c.pensionGroup = "НаОбязательноеПенсионноеСтрахование";
        // The medical lines are numbered one lower than the stored ones; stored 213 is not written.
        c.medical = {{"СуммаВыплатИвознаграждений", "210", "P210"},
                     {"НеПодлежащиеОбложению", "211", "P211"},
                     {"СуммаРасходовПринимаемыхКвычету", "212", "P212"},
                     {"БазаДляНачисленияСтраховыхВзносовНаОМС", "213", "P214"},
                     {"НачисленоНаОМС", "214", "P215"},
                     {"КоличествоФЛвсего", "215", "P216", true}};
        c.section3 = "Раздел3РасчетНаПравоПримененияПониженногоТарифа2015";
        c.section3Parts = {QStringLiteral("33"), QStringLiteral("35"), QStringLiteral("36")};
        c.section4 = "Раздел4";
        c.dismissal = true;
        c.correctionTotal = true;
        return c;
    }();
    return y;
}

const QList<const CalcYear *> &CalcYears()
{
    static const QList<const CalcYear *> all{&Year2014(), &Year2015()};
    return all;
}

const CalcYear &CalcYearOf(int form)
{
    for (const CalcYear *y : CalcYears())
        if (y->form == form)
            return *y;
    throw std::logic_error("RSV-1 form " + std::to_string(form) + " has no calculation document");
}

namespace {

QString S(const char *s)
{
    return QString::fromUtf8(s);
}

Decimal dec(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return Decimal();
    const std::optional<Decimal> d = Decimal::fromVariant(v);
    return d ? *d : Decimal();
}

QString share(const QVariant &v)
{
    return ShareText(v);
}

QString typeText(const QString &sve)
{
    if (sve == QLatin1String("1"))
        return QStringLiteral("ОТМЕНЯЮЩАЯ");
    if (sve == QLatin1String("2"))
        return QStringLiteral("КОРРЕКТИРУЮЩАЯ");
    if (sve == QLatin1String("3"))
        return QStringLiteral("ИСХОДНАЯ");
    return QString();
}

bool corrective(const QString &sve)
{
    return sve == QLatin1String("1") || sve == QLatin1String("2");
}

bool isMark(const QVariantMap &h, const QString &field)
{
    return h.value(field).toString() == QLatin1String("*");
}

QString str(const QVariantMap &m, const char *field)
{
    return m.value(QLatin1String(field)).toString();
}

class CalcWriter {
public:
    CalcWriter(Writer &w, const ExportData &d) : w(w), d(d), y(CalcYearOf(d.form)), h(d.calc.header) {}

    void Document();

private:
    Writer &w;
    const ExportData &d;
    const CalcYear &y;
    const QVariantMap &h;

    QVariant hv(const QString &f) const { return h.value(f); }
    void text(const QString &name, const QString &value) { w.Element(name, w.Text(value)); }
    void upper(const QString &name, const QString &value) { w.Element(name, w.Upper(value)); }

    void section1Row(const QString &code, Section1Group::Row row)
    {
        const QString p = QLatin1Char('P') + code;
        w.Element(QStringLiteral("КодСтроки"), code);
        w.Element(QStringLiteral("СтраховыеВзносыОПС"), Amount(hv(p + QStringLiteral("PS"))));
        if (row != Section1Group::Accrued)
            w.Element(QStringLiteral("ОПСстраховаяЧасть"), Amount(hv(p + QStringLiteral("ST"))));
        if (row == Section1Group::Excess)
            return;
        if (row == Section1Group::Full)
            w.Element(QStringLiteral("ОПСнакопительнаяЧасть"), Amount(hv(p + QStringLiteral("NK"))));
        w.Element(QStringLiteral("ВзносыПоДопТарифу1"), Amount(hv(p + QStringLiteral("D1"))));
        w.Element(QStringLiteral("ВзносыПоДопТарифу2_18"), Amount(hv(p + QStringLiteral("D2"))));
        w.Element(QStringLiteral("СтраховыеВзносыОМС"), Amount(hv(p + QStringLiteral("MS"))));
    }

    void sumsRow(const QVariantMap &row, const QString &code, const QString &field) { WriteSumRow(w, row, code, field); }
    void countRow(const QVariantMap &row, const QString &code, const QString &field) { WriteCountRow(w, row, code, field); }
    void shareRow(const QString &code) { WriteShareRow(w, h, code); }
    // A group holding one sum or count line of `row`.
    void line(const QVariantMap &row, const QString &element, int code, bool count = false, int field = 0)
    {
        w.Open(element);
        const QString c = QString::number(code), f = QLatin1Char('P') + QString::number(field ? field : code);
        if (count)
            countRow(row, c, f);
        else
            sumsRow(row, c, f);
        w.Close();
    }

    void head();
    void section1();
    void section2();
    void section21(const QVariantMap &row);
    void extraTariff(const QVariantMap &row, const int codes[5]);
    void section25();
    void section3();
    void section4();
    void section5();
    void closing();
};

void CalcWriter::head()
{
    w.Element(QStringLiteral("НомерВпачке"), QStringLiteral("1"));
    text(QStringLiteral("РегистрационныйНомерПФР"), str(h, "RPFR"));
    w.Element(QStringLiteral("НомерКорректировки"), QStringLiteral("%1").arg(d.calc.kor, 3, 10, QLatin1Char('0')));
    text(QStringLiteral("КодОтчетногоПериода"), d.report.quarter);
    text(QStringLiteral("КалендарныйГод"), d.report.year);
    if (str(h, "LIKV") == QLatin1String("l"))
        text(QStringLiteral("ПрекращениеДеятельности"), str(h, "LIKV_P"));
    if (d.calc.kor != 0)
        text(QStringLiteral("ТипКорректировки"), str(h, "KORT"));
    if (str(h, "LIC") != QLatin1String("ul")) {
        w.Open(QStringLiteral("ФИОфизическогоЛица"));
        upper(QStringLiteral("Фамилия"), str(h, "FML"));
        upper(QStringLiteral("Имя"), str(h, "IML"));
        if (!str(h, "OTL").trimmed().isEmpty())
            upper(QStringLiteral("Отчество"), str(h, "OTL"));
        w.Close();
        text(QStringLiteral("ИННсимвольный"), str(h, "INN"));
    } else {
        upper(QStringLiteral("НаименованиеОрганизации"), str(h, "ORG_P"));
        text(QStringLiteral("ИННсимвольный"), str(h, "INN"));
        if (!str(h, "KPP").trimmed().isEmpty())
            text(QStringLiteral("КПП"), str(h, "KPP"));
    }
    text(QStringLiteral("КодПоОКВЭД"), OkvedText(str(h, "OKVED")));
    if (!str(h, "TLF_P").trimmed().isEmpty())
        text(QStringLiteral("Телефон"), str(h, "TLF_P"));
    w.Element(QStringLiteral("КоличествоЗЛ"), Count(hv(QStringLiteral("KL1"))));
    w.Element(QStringLiteral("СреднесписочнаяЧисленность"), Count(hv(QStringLiteral("KL2"))));
    w.Element(QStringLiteral("КоличествоСтраниц"), Count(hv(QStringLiteral("ST1"))));
    if (!dec(hv(QStringLiteral("ST2"))).isZero())
        w.Element(QStringLiteral("КоличествоЛистовПриложения"), Count(hv(QStringLiteral("ST2"))));
}

void CalcWriter::section1()
{
    w.Open(QStringLiteral("Раздел1РасчетПоНачисленнымУплаченным2014"));
    for (const Section1Group &g : y.section1) {
        w.Open(S(g.element));
        const int code = QString::fromLatin1(g.code).toInt();
        if (g.months) {
            for (int i = 0; i < 5; ++i) {
                w.Open(y.section1Months.at(i));
                section1Row(QString::number(code + i), g.row);
                w.Close();
            }
        } else {
            section1Row(QString::number(code), g.row);
        }
        w.Close();
    }
    w.Close();
}

void CalcWriter::section21(const QVariantMap &row)
{
    static const char *const pension[] = {
        "СуммаВыплатИвознагражденийОПС", "НеПодлежащиеОбложениюОПС", "СуммаРасходовПринимаемыхКвычетуОПС",
        "ПревышающиеПредельнуюВеличинуБазыОПС", "БазаДляНачисленияСтраховыхВзносовНаОПС",
        "НачисленоНаОПСсСуммНеПревышающих", "НачисленоНаОПСсСуммПревышающих", "КоличествоФЛвсего",
        "КоличествоФЛпоКоторымБазаПревысилаПредел"};
    w.Open(QStringLiteral("Раздел_2_1"));
    text(QStringLiteral("КодТарифа"), str(row, "TAR"));
    w.Open(S(y.pensionGroup));
    for (int i = 0; i < 9; ++i)
        line(row, S(pension[i]), 200 + i, i >= 7);
    w.Close();
    w.Open(QStringLiteral("НаОбязательноеМедицинскоеСтрахование"));
    for (const OmsRow &m : y.medical)
        line(row, S(m.element), QString::fromLatin1(m.code).toInt(), m.count,
             QString::fromLatin1(m.field).mid(1).toInt());
    w.Close();
    w.Close();
}

// The five lines of an additional tariff: payments, not taxed, base, accrued, persons.
void CalcWriter::extraTariff(const QVariantMap &row, const int codes[5])
{
    line(row, QStringLiteral("СуммаВыплатИвознагражденийПоДопТарифу"), codes[0]);
    line(row, QStringLiteral("НеПодлежащиеОбложениюПоДопТарифу"), codes[1]);
    line(row, QStringLiteral("БазаДляНачисленияСтраховыхВзносовПоДопТарифу"), codes[2]);
    line(row, QStringLiteral("НачисленоПоДопТарифу"), codes[3]);
    line(row, QStringLiteral("КоличествоФЛпоДопТарифу"), codes[4], true);
}

void CalcWriter::section25()
{
    w.Open(QStringLiteral("Раздел_2_5"));
    const QList<QVariantMap> &p1 = d.calc.packs1, &p2 = d.calc.packs2;
    const auto fileName = [this](const QVariantMap &r) {
        return w.Upper(PackFileName(d, r.value(QStringLiteral("PCH")).toLongLong()));
    };
    if (!p1.isEmpty() && p1.first().value(QStringLiteral("PP")).toInt() != 0) {
        w.Open(QStringLiteral("ПереченьПачекИсходныхСведенийПУ"));
        w.Element(QStringLiteral("КоличествоПачек"), QString::number(p1.size()));
        Decimal ops, stn, kzl;
        int n = 0;
        for (const QVariantMap &r : p1) {
            w.Open(QStringLiteral("СведенияОпачкеИсходных"));
            w.Element(QStringLiteral("НомерПП"), QString::number(++n));
            w.Element(QStringLiteral("БазаДляНачисленияСтраховыхВзносовНеПревышающаяПредельную"),
                      Amount(r.value(QStringLiteral("OPS"))));
            w.Element(QStringLiteral("СтраховыхВзносовОПС"), Amount(r.value(QStringLiteral("STN"))));
            w.Element(QStringLiteral("КоличествоЗЛвПачке"), Count(r.value(QStringLiteral("KZL"))));
            w.Element(QStringLiteral("ИмяФайла"), fileName(r));
            w.Close();
            ops += dec(r.value(QStringLiteral("OPS")));
            stn += dec(r.value(QStringLiteral("STN")));
            kzl += dec(r.value(QStringLiteral("KZL")));
        }
        w.Open(QStringLiteral("ИтогоСведенияПоПачкам"));
        w.Element(QStringLiteral("БазаДляНачисленияСтраховыхВзносовНеПревышающаяПредельную"), Amount(ops));
        w.Element(QStringLiteral("СтраховыхВзносовОПС"), Amount(stn));
        w.Element(QStringLiteral("КоличествоЗЛвПачке"), Count(QVariant::fromValue(kzl)));
        w.Close();
        w.Close();
    }
    if (!p2.isEmpty() && p2.first().value(QStringLiteral("PP")).toInt() != 0) {
        static const char *const names[] = {"ДоначисленоСтраховыхВзносовОПС", "ДоначисленоНаСтраховуюЧасть",
                                            "ДоначисленоНаНакопительнуюЧасть"};
        static const char *const fields[] = {"SDN14", "SDN10", "NDN10"};
        w.Open(QStringLiteral("ПереченьПачекКорректирующихСведенийПУ"));
        w.Element(QStringLiteral("КоличествоПачек"), QString::number(p2.size()));
        Decimal sums[3], kzl;
        int n = 0;
        for (const QVariantMap &r : p2) {
            w.Open(QStringLiteral("СведенияОпачкеКорректирующих"));
            w.Element(QStringLiteral("НомерПП"), QString::number(++n));
            w.Open(QStringLiteral("КорректируемыйОтчетныйПериод"));
            text(QStringLiteral("Квартал"), str(r, "PER"));
            text(QStringLiteral("Год"), str(r, "GOD"));
            w.Close();
            for (int i = 0; i < 3; ++i) {
                w.Element(S(names[i]), Amount(r.value(QLatin1String(fields[i]))));
                sums[i] += dec(r.value(QLatin1String(fields[i])));
            }
            w.Element(QStringLiteral("КоличествоЗЛвПачке"), Count(r.value(QStringLiteral("KZL"))));
            w.Element(QStringLiteral("ИмяФайла"), fileName(r));
            w.Close();
            kzl += dec(r.value(QStringLiteral("KZL")));
        }
        w.Open(QStringLiteral("ИтогоСведенияПоПачкамКорректирующих"));
        for (int i = 0; i < 3; ++i)
            w.Element(S(names[i]), Amount(sums[i]));
        w.Element(QStringLiteral("КоличествоЗЛвПачке"), Count(QVariant::fromValue(kzl)));
        w.Close();
        w.Close();
    }
    w.Close();
}

bool holdsData(const QVariantMap &row24)
{
    for (auto it = row24.constBegin(); it != row24.constEnd(); ++it) {
        const QString &k = it.key();
        if (k.size() >= 4 && k.startsWith(QLatin1Char('P')) && k.at(1) == QLatin1Char('2') && k.at(2) >= QLatin1Char('4')
            && !dec(it.value()).isZero())
            return true;
    }
    return false;
}

void CalcWriter::section2()
{
    w.Open(QStringLiteral("Раздел2РасчетПоТарифуИдопТарифу"));
    for (const QVariantMap &r : d.calc.rows21)
        section21(r);
    for (const char *sec : {"22", "23"}) {
        if (!isMark(h, QStringLiteral("R%1_P").arg(QLatin1String(sec))))
            continue;
        const int base = sec[1] == '2' ? 220 : 230;
        const int codes[5] = {base, base + 1, base + 3, base + 4, base + 5};
        w.Open(QStringLiteral("Раздел_2_%1").arg(QLatin1Char(sec[1])));
        extraTariff(h, codes);
        w.Close();
    }
    static const char *const classes[] = {"О4", "В3.4", "В3.3", "В3.2", "В3.1"};
    for (const QVariantMap &r : d.calc.rows24) {
        // A row without amounts (a new report's default row) has nothing to declare.
        if (!holdsData(r))
            continue;
        w.Open(QStringLiteral("Раздел_2_4"));
        text(QStringLiteral("КодОснованияРасчетаПоДопТарифу"), str(r, "OSN"));
        text(QStringLiteral("ОснованиеЗаполненияРаздела2_4"), str(r, "SAT_G"));
        for (int c = 0; c < 5; ++c) {
            const int base = 240 + 6 * c;
            const int codes[5] = {base, base + 1, base + 3, base + 4, base + 5};
            w.Open(QStringLiteral("РасчетНачисленныхПоКодуСпецОценкиУТ"));
            w.Element(QStringLiteral("КодСпециальнойОценкиУсловийТруда"), S(classes[c]));
            w.Open(QStringLiteral("РасчетНачисленныхПоДопТарифу"));
            extraTariff(r, codes);
            w.Close();
            w.Close();
        }
        w.Close();
    }
    if (isMark(h, QStringLiteral("R25_P")))
        section25();
    w.Close();
}

void CalcWriter::section3()
{
    bool any = false;
    for (const QString &p : y.section3Parts)
        any = any || isMark(h, QStringLiteral("R%1_P").arg(p));
    if (!any)
        return;
    const auto twoValues = [this](const QString &element, const char *code, const QString &a, const QString &b,
                                  const QString &va, const QString &vb) {
        w.Open(element);
        w.Element(QStringLiteral("КодСтроки"), QLatin1String(code));
        w.Element(a, va);
        w.Element(b, vb);
        w.Close();
    };
    const auto f = [this](const char *field) { return hv(QLatin1String(field)); };
    const QString prev = QStringLiteral("СуммаДоходаПоПредшествующему"), cur = QStringLiteral("СуммаДоходаПоТекущему");
    w.Open(S(y.section3));
    for (const QString &p : y.section3Parts) {
        if (!isMark(h, QStringLiteral("R%1_P").arg(p)))
            continue;
        if (p == QLatin1String("31")) {
            w.Open(QStringLiteral("Раздел3_1_ДляОбщественныхОрганизацийИнвалидов"));
            line(h, QStringLiteral("ЧисленностьЧленовОрганизации"), 321, true);
            line(h, QStringLiteral("ЧисленностьИнвалидов"), 322, true);
            w.Open(QStringLiteral("УдельныйВесЧисленности"));
            shareRow(QStringLiteral("323"));
            w.Close();
            w.Close();
        } else if (p == QLatin1String("32")) {
            w.Open(QStringLiteral("Раздел3_2_ДляОрганизацийУставныйКапиталСостоитИзВкладовОбщОргИнвалидов"));
            line(h, QStringLiteral("СреднесписочнаяЧисленность"), 331, true);
            line(h, QStringLiteral("СреднесписочнаяЧисленностьИнвалидов"), 332, true);
            w.Open(QStringLiteral("УдельныйВесЧисленности"));
            shareRow(QStringLiteral("333"));
            w.Close();
            line(h, QStringLiteral("ФондОплатыТруда"), 334);
            line(h, QStringLiteral("ЗарплатаИнвалидов"), 335);
            w.Open(QStringLiteral("УдельныйВесЗарплатыИнвалидов"));
            shareRow(QStringLiteral("336"));
            w.Close();
            w.Close();
        } else if (p == QLatin1String("33")) {
            w.Open(QStringLiteral("Раздел3_3_ДляОрганизацийИТ"));
            twoValues(QStringLiteral("СуммаДоходовПоНКвсего"), "341", prev, cur, Amount(f("P341A")), Amount(f("P341B")));
            twoValues(QStringLiteral("СуммаДоходовИТизНих"), "342", prev, cur, Amount(f("P342A")), Amount(f("P342B")));
            twoValues(QStringLiteral("ДоляДоходовИТ"), "343", QStringLiteral("ДоляДоходаПоПредшествующему"),
                      QStringLiteral("ДоляДоходаПоТекущему"), share(f("P343A")), share(f("P343B")));
            twoValues(QStringLiteral("ЧисленностьРаботниковИТ"), "344", QStringLiteral("КоличествоЗЛпоПредшествующему"),
                      QStringLiteral("КоличествоЗЛпоТекущему"), Count(f("P344A")), Count(f("P344B")));
            twoValues(QStringLiteral("СведенияИзРеестраИТ"), "345", QStringLiteral("ДатаЗаписиВреестре"),
                      QStringLiteral("НомерЗаписиВреестре"), pfr700::Date(f("P345A").toDate()),
                      w.Text(f("P345B").toString()));
            w.Close();
        } else if (p == QLatin1String("34")) {
            w.Open(QStringLiteral("Раздел3_4_ДляОрганизацийСМИ"));
            Decimal total;
            int n = 0;
            for (const QVariantMap &r : d.calc.rows34) {
                w.Open(QStringLiteral("СведенияПоВидуДеятельности"));
                w.Element(QStringLiteral("НомерПП"), QString::number(++n));
                upper(QStringLiteral("НаименованиеВидаЭД"), str(r, "NAM"));
                text(QStringLiteral("КодПоОКВЭД"), OkvedText(str(r, "OKVED")));
                w.Element(QStringLiteral("ДоходыПоВидуЭД"), Count(r.value(QStringLiteral("DXD"))));
                w.Element(QStringLiteral("ДоляДоходовПоВидуЭД"), share(r.value(QStringLiteral("PRC"))));
                w.Close();
                total += dec(r.value(QStringLiteral("DXD")));
            }
            w.Element(QStringLiteral("ИтогоПоВсемВидамДеятельности"), Count(QVariant::fromValue(total)));
            twoValues(QStringLiteral("СведенияИзРеестраСМИ"), "351", QStringLiteral("ДатаЗаписиВреестре"),
                      QStringLiteral("НомерЗаписиВреестре"), pfr700::Date(f("P351A").toDate()),
                      w.Text(f("P351B").toString()));
            w.Close();
        } else if (p == QLatin1String("35")) {
            w.Open(QStringLiteral("Раздел3_5_ДляОрганизацийПрименяющихУСН"));
            const struct {
                const char *element, *code, *field;
                bool isShare;
            } rows[] = {{"СуммаДоходаПоСтатье346_15НКвсего", "361", "P361", false},
                        {"СуммаДоходаПоСтатье58ИзНих", "362", "P362", false},
                        {"ДоляДоходаПоСтатье58", "363", "P363", true}};
            for (const auto &r : rows) {
                w.Open(S(r.element));
                w.Element(QStringLiteral("КодСтроки"), QLatin1String(r.code));
                if (r.isShare)
                    w.Element(QStringLiteral("ДоляДохода"), share(f(r.field)));
                else
                    w.Element(QStringLiteral("СуммаДохода"), Count(f(r.field)));
                w.Close();
            }
            w.Close();
        } else if (p == QLatin1String("36")) {
            w.Open(QStringLiteral("Раздел3_6_ДляНекоммерческихОрганизацийПрименяющихУСН"));
            static const char *const names[] = {"СуммаДоходовВсего", "СуммаДоходовВвидеЦелевыхПоступлений",
                                                "СуммаДоходовВвидеГрантов",
                                                "СуммаДоходовОтОсуществленияОпределенныхВЭД"};
            for (int i = 0; i < 4; ++i) {
                const QString c = QString::number(371 + i);
                twoValues(S(names[i]), qPrintable(c), prev, cur, Count(hv(QLatin1Char('P') + c + QLatin1Char('A'))),
                          Count(hv(QLatin1Char('P') + c + QLatin1Char('B'))));
            }
            twoValues(QStringLiteral("ДоляДоходов"), "375", QStringLiteral("ДоляДоходаПоПредшествующему"),
                      QStringLiteral("ДоляДоходаПоТекущему"), share(f("P375A")), share(f("P375B")));
            w.Close();
        }
    }
    w.Close();
}

void CalcWriter::section4()
{
    if (!isMark(h, QStringLiteral("R40_P")))
        return;
    static const char *const names[] = {
        "СуммаДоначисленныхВзносовОПС2014всего", "СуммаДоначисленныхВзносовОПС2014превыщающие",
        "СуммаДоначисленныхВзносовНаСтраховуюВсего", "СуммаДоначисленныхВзносовНаСтраховуюПревышающие",
        "СуммаДоначисленныхВзносовНаНакопительную", "СтраховыхДоначисленныхВзносовПоДопТарифуЧ1",
        "СтраховыхДоначисленныхВзносовПоДопТарифуЧ2", "СтраховыхДоначисленныхВзносовПоДопТарифуЧ2_1",
        "СтраховыеВзносыОМС"};
    static const char *const fields[] = {"OPS", "PMX", "STR", "SMX", "NAK", "D10", "D20", "D21", "OMS"};
    w.Open(S(y.section4));
    Decimal sums[9];
    int n = 0;
    for (const QVariantMap &r : d.calc.rows4) {
        w.Open(QStringLiteral("СуммаДоначисленныхВзносовЗаПериодНачинаяС2014"));
        w.Element(QStringLiteral("НомерПП"), QString::number(++n));
        text(QStringLiteral("ОснованиеДляДоначисления"), str(r, "OSN"));
        if (!str(r, "DOP").trimmed().isEmpty())
            text(QStringLiteral("КодОснованияДляДопТарифа"), str(r, "DOP"));
        text(QStringLiteral("Год"), str(r, "GOD"));
        w.Element(QStringLiteral("Месяц"), QString::number(str(r, "MES").trimmed().toInt()));
        for (int i = 0; i < 9; ++i) {
            w.Element(S(names[i]), Amount(r.value(QLatin1String(fields[i]))));
            sums[i] += dec(r.value(QLatin1String(fields[i])));
        }
        w.Close();
    }
    w.Open(QStringLiteral("ИтогоДоначисленоНачинаяС2014"));
    for (int i = 0; i < 9; ++i)
        w.Element(S(names[i]), Amount(sums[i]));
    w.Close();
    w.Close();
}

void CalcWriter::section5()
{
    if (!isMark(h, QStringLiteral("R50_P")))
        return;
    static const char *const names[] = {"СуммаВсегоСначалаРасчетногоПериода", "СуммаПоследние1месяц",
                                        "СуммаПоследние2месяц", "СуммаПоследние3месяц"};
    static const char *const fields[] = {"SUMG", "SUM1", "SUM2", "SUM3"};
    w.Open(QStringLiteral("Раздел5СведенияОВыплатахВпользуОбучающихся2014"));
    w.Element(QStringLiteral("КоличествоОбучающихся"), QString::number(d.calc.rows5.size()));
    Decimal sums[4];
    int n = 0;
    for (const QVariantMap &r : d.calc.rows5) {
        w.Open(QStringLiteral("СведенияОбОбучающемся"));
        w.Element(QStringLiteral("НомерПП"), QString::number(++n));
        w.Open(QStringLiteral("ФИО"));
        upper(QStringLiteral("Фамилия"), str(r, "FM"));
        upper(QStringLiteral("Имя"), str(r, "IM"));
        if (!str(r, "OT").trimmed().isEmpty())
            upper(QStringLiteral("Отчество"), str(r, "OT"));
        w.Close();
        if (!dec(r.value(QStringLiteral("DOK1"))).isZero())
            w.Element(QStringLiteral("НомерСправкиОчленствеВстудОтряде"), Count(r.value(QStringLiteral("DOK1"))));
        if (r.value(QStringLiteral("DAT1")).toDate().isValid())
            w.Element(QStringLiteral("ДатаВыдачиСправкиОчленствеВстудОтряде"),
                      pfr700::Date(r.value(QStringLiteral("DAT1")).toDate()));
        if (!dec(r.value(QStringLiteral("DOK2"))).isZero())
            w.Element(QStringLiteral("НомерСправкиОбОчномОбучении"), Count(r.value(QStringLiteral("DOK2"))));
        if (r.value(QStringLiteral("DAT2")).toDate().isValid())
            w.Element(QStringLiteral("ДатаВыдачиСправкиОбОчномОбучении"),
                      pfr700::Date(r.value(QStringLiteral("DAT2")).toDate()));
        w.Open(QStringLiteral("СуммыВыплатИвознаграждений"));
        for (int i = 0; i < 4; ++i) {
            w.Element(S(names[i]), Amount(r.value(QLatin1String(fields[i]))));
            sums[i] += dec(r.value(QLatin1String(fields[i])));
        }
        w.Close();
        w.Close();
    }
    w.Open(QStringLiteral("ИтогоВыплат"));
    for (int i = 0; i < 4; ++i)
        w.Element(S(names[i]), Amount(sums[i]));
    w.Close();
    w.Open(QStringLiteral("СведенияИзРеестраМДОО"));
    w.Element(QStringLiteral("КодСтроки"), QStringLiteral("501"));
    for (const QVariantMap &r : d.calc.entries) {
        w.Open(QStringLiteral("РеквизитыЗаписиВреестре"));
        w.Element(QStringLiteral("ДатаЗаписиВреестре"), pfr700::Date(r.value(QStringLiteral("DAT")).toDate()));
        text(QStringLiteral("НомерЗаписиВреестре"), str(r, "DOK"));
        w.Close();
    }
    w.Close();
    w.Close();
}

bool representative(const QVariantMap &h)
{
    for (const char *f : {"UNAM", "URIM", "URUS", "UKEM"})
        if (!str(h, f).trimmed().isEmpty())
            return true;
    return !dec(h.value(QStringLiteral("UDOK"))).isZero() || h.value(QStringLiteral("UDAT")).toDate().isValid();
}

void CalcWriter::closing()
{
    text(QStringLiteral("ЛицоПодтверждающееСведения"), str(h, "OTV"));
    w.Open(QStringLiteral("ФИОлицаПодтверждающегоСведения"));
    upper(QStringLiteral("Фамилия"), str(h, "FMO"));
    upper(QStringLiteral("Имя"), str(h, "IMO"));
    upper(QStringLiteral("Отчество"), str(h, "OTO"));
    w.Close();
    if (!str(h, "ORGO").trimmed().isEmpty())
        text(QStringLiteral("НаименованиеОрганизацииПредставителя"), str(h, "ORGO"));
    if (representative(h)) {
        w.Open(QStringLiteral("ДокументПодтверждающийПолномочияПредставителя"));
        upper(QStringLiteral("НаименованиеУдостоверяющего"), str(h, "UNAM"));
        if (!str(h, "URIM").trimmed().isEmpty())
            upper(QStringLiteral("СерияРимскиеЦифры"), str(h, "URIM"));
        if (!str(h, "URUS").trimmed().isEmpty())
            upper(QStringLiteral("СерияРусскиеБуквы"), str(h, "URUS"));
        if (!dec(hv(QStringLiteral("UDOK"))).isZero())
            w.Element(QStringLiteral("НомерУдостоверяющего"), Count(hv(QStringLiteral("UDOK"))));
        w.Element(QStringLiteral("ДатаВыдачи"), pfr700::Date(hv(QStringLiteral("UDAT")).toDate()));
        upper(QStringLiteral("КемВыдан"), str(h, "UKEM"));
        w.Close();
    }
    w.Element(QStringLiteral("ДатаЗаполнения"), pfr700::Date(d.report.date));
}

void CalcWriter::Document()
{
    w.Open(S(y.document));
    head();
    section1();
    section2();
    section3();
    section4();
    section5();
    closing();
    w.Close();
}

// --- section 6 packs ----------------------------------------------------------------

void periodGroup(Writer &w, const QString &element, const QString &per, const QString &god)
{
    w.Period(element, per, god);
}

void section6Person(Writer &w, const ExportData &d, const R6Pack &p, const R6Person &s, int number)
{
    const CalcYear &y = CalcYearOf(d.form);
    const pfr700::Szv6Report &r = d.report;
    w.Open(QStringLiteral("СВЕДЕНИЯ_О_СУММЕ_ВЫПЛАТ_И_СТРАХОВОМ_СТАЖЕ_ЗЛ"));
    w.Element(QStringLiteral("НомерВпачке"), QString::number(number));
    if (!typeText(p.sve).isEmpty())
        w.Element(QStringLiteral("ТипСведений"), typeText(p.sve));
    w.Element(QStringLiteral("РегистрационныйНомер"), w.Text(r.rpfr));
    w.Element(QStringLiteral("СтраховойНомер"), w.Text(s.nst));
    w.Open(QStringLiteral("ФИО"));
    w.Element(QStringLiteral("Фамилия"), w.Upper(s.fm));
    w.Element(QStringLiteral("Имя"), w.Upper(s.im));
    w.Element(QStringLiteral("Отчество"), w.Upper(s.ot));
    w.Close();
    if (y.dismissal && s.str.trimmed() == QLatin1String("u"))
        w.Element(QStringLiteral("СведенияОбУвольнении"), QStringLiteral("УВОЛЕН"));
    periodGroup(w, QStringLiteral("ОтчетныйПериод"), r.quarter, r.year);
    if (corrective(p.sve))
        periodGroup(w, QStringLiteral("КорректируемыйОтчетныйПериод"), p.per, p.god);
    int line = 0;
    for (const R6Category &c : s.categories) {
        const int ppg = 400 + 10 * c.pp;
        w.Open(QStringLiteral("СведенияОсуммеВыплатИвознагражденийВпользуЗЛ"));
        w.Element(QStringLiteral("НомерСтроки"), QString::number(++line));
        w.Element(QStringLiteral("ТипСтроки"), QStringLiteral("ИТОГ"));
        w.Element(QStringLiteral("КодСтроки"), QString::number(ppg));
        w.Element(QStringLiteral("КодКатегории"), w.Text(c.kat));
        if (p.sve != QLatin1String("1")) {
            w.Element(QStringLiteral("СуммаВыплатИныхВознаграждений"), Amount(c.vpl));
            w.Element(QStringLiteral("НеПревышающиеВсего"), Amount(c.ops));
            w.Element(QStringLiteral("НеПревышающиеПоДоговорам"), Amount(c.gpd));
            w.Element(QStringLiteral("ПревышающиеПредельную"), Amount(c.omx));
        }
        w.Close();
        for (int m = 0; m < 3; ++m) {
            if (dec(c.vpm[m]).isZero() && dec(c.opm[m]).isZero() && dec(c.gpm[m]).isZero() && dec(c.mxm[m]).isZero())
                continue;
            w.Open(QStringLiteral("СведенияОсуммеВыплатИвознагражденийВпользуЗЛ"));
            w.Element(QStringLiteral("НомерСтроки"), QString::number(++line));
            w.Element(QStringLiteral("ТипСтроки"), QStringLiteral("МЕСЦ"));
            if (const int month = Section6Month(p.per, m + 1))
                w.Element(QStringLiteral("Месяц"), QString::number(month));
            w.Element(QStringLiteral("КодСтроки"), QString::number(ppg + m + 1));
            w.Element(QStringLiteral("КодКатегории"), w.Text(c.kat));
            w.Element(QStringLiteral("СуммаВыплатИныхВознаграждений"), Amount(c.vpm[m]));
            w.Element(QStringLiteral("НеПревышающиеВсего"), Amount(c.opm[m]));
            w.Element(QStringLiteral("НеПревышающиеПоДоговорам"), Amount(c.gpm[m]));
            w.Element(QStringLiteral("ПревышающиеПредельную"), Amount(c.mxm[m]));
            w.Close();
        }
    }
    if (!dec(s.svn).isZero())
        w.Element(QStringLiteral("СуммаВзносовНаОПС"), Amount(s.svn));
    Decimal kor[3];
    int n = 0;
    for (const R6Correction &k : s.corrections) {
        w.Open(QStringLiteral("СведенияОкорректировках"));
        w.Element(QStringLiteral("НомерСтроки"), QString::number(++n));
        w.Element(QStringLiteral("ТипСтроки"), QStringLiteral("МЕСЦ"));
        w.Element(QStringLiteral("Квартал"), QString::number(k.per.trimmed().toInt()));
        w.Element(QStringLiteral("Год"), w.Text(k.god));
        w.Element(QStringLiteral("СуммаДоначисленныхВзносовОПС"), Amount(k.svd));
        w.Element(QStringLiteral("СуммаДоначисленныхВзносовНаСтраховую"), Amount(k.sdn));
        w.Element(QStringLiteral("СуммаДоначисленныхВзносовНаНакопительную"), Amount(k.ndn));
        w.Close();
        kor[0] += dec(k.svd);
        kor[1] += dec(k.sdn);
        kor[2] += dec(k.ndn);
    }
    if (y.correctionTotal && n > 0) {
        w.Open(QStringLiteral("СведенияОкорректировках"));
        w.Element(QStringLiteral("НомерСтроки"), QString::number(n + 1));
        w.Element(QStringLiteral("ТипСтроки"), QStringLiteral("ИТОГ"));
        w.Element(QStringLiteral("СуммаДоначисленныхВзносовОПС"), Amount(kor[0]));
        w.Element(QStringLiteral("СуммаДоначисленныхВзносовНаСтраховую"), Amount(kor[1]));
        w.Element(QStringLiteral("СуммаДоначисленныхВзносовНаНакопительную"), Amount(kor[2]));
        w.Close();
    }
    line = 0;
    for (const R6Tariff &t : s.tariffs) {
        const int ppg = 700 + 10 * t.pp;
        const auto row = [&](int m, const QVariant &a, const QVariant &b) {
            w.Open(QStringLiteral("СведенияОсуммеВыплатИвознагражденийПоДопТарифу"));
            w.Element(QStringLiteral("НомерСтроки"), QString::number(++line));
            w.Element(QStringLiteral("ТипСтроки"), m ? QStringLiteral("МЕСЦ") : QStringLiteral("ИТОГ"));
            if (m)
                if (const int month = Section6Month(p.per, m))
                    w.Element(QStringLiteral("Месяц"), QString::number(month));
            w.Element(QStringLiteral("КодСтроки"), QString::number(ppg + m));
            w.Element(QStringLiteral("КодСпециальнойОценкиУсловийТруда"), w.Text(t.kut));
            w.Element(QStringLiteral("СуммаВыплатПоДопТарифу27-1"), Amount(a));
            w.Element(QStringLiteral("СуммаВыплатПоДопТарифу27-2-18"), Amount(b));
            w.Close();
        };
        row(0, t.dag, t.dbg);
        for (int m = 0; m < 3; ++m)
            if (!dec(t.dam[m]).isZero() || !dec(t.dbm[m]).isZero())
                row(m + 1, t.dam[m], t.dbm[m]);
    }
    pfr700::WriteServicePeriods(w, s.periods);
    w.Element(QStringLiteral("ДатаЗаполнения"), pfr700::Date(r.date));
    w.Close();
}

} // namespace

QString OkvedText(const QString &okved)
{
    QString s = okved.trimmed();
    for (int i = 0; i < 2 && s.endsWith(QLatin1Char('.')); ++i)
        s = s.chopped(1).trimmed();
    return s;
}

int Section6Month(const QString &per, int m)
{
    const QString p = per.trimmed();
    if (p == QLatin1String("3"))
        return m;
    if (p == QLatin1String("6"))
        return 3 + m;
    if (p == QLatin1String("9"))
        return 6 + m;
    if (p == QLatin1String("0"))
        return 9 + m;
    return 0;
}

void WriteSumRow(Writer &w, const QVariantMap &row, const QString &code, const QString &field)
{
    w.Element(QStringLiteral("КодСтроки"), code);
    w.Open(QStringLiteral("РасчетСумм"));
    w.Element(QStringLiteral("СуммаВсегоСначалаРасчетногоПериода"), Amount(row.value(field + QLatin1Char('G'))));
    w.Element(QStringLiteral("СуммаПоследние1месяц"), Amount(row.value(field + QStringLiteral("M1"))));
    w.Element(QStringLiteral("СуммаПоследние2месяц"), Amount(row.value(field + QStringLiteral("M2"))));
    w.Element(QStringLiteral("СуммаПоследние3месяц"), Amount(row.value(field + QStringLiteral("M3"))));
    w.Close();
}

void WriteCountRow(Writer &w, const QVariantMap &row, const QString &code, const QString &field)
{
    w.Element(QStringLiteral("КодСтроки"), code);
    w.Element(QStringLiteral("КоличествоЗЛ_Всего"), Count(row.value(field + QLatin1Char('G'))));
    w.Element(QStringLiteral("КоличествоЗЛ_1месяц"), Count(row.value(field + QStringLiteral("M1"))));
    w.Element(QStringLiteral("КоличествоЗЛ_2месяц"), Count(row.value(field + QStringLiteral("M2"))));
    w.Element(QStringLiteral("КоличествоЗЛ_3месяц"), Count(row.value(field + QStringLiteral("M3"))));
}

void WriteShareRow(Writer &w, const QVariantMap &row, const QString &code)
{
    const QString f = QLatin1Char('P') + code;
    w.Element(QStringLiteral("КодСтроки"), code);
    w.Element(QStringLiteral("УдельныйВес_Всего"), ShareText(row.value(f + QLatin1Char('G'))));
    w.Element(QStringLiteral("УдельныйВес_1месяц"), ShareText(row.value(f + QStringLiteral("M1"))));
    w.Element(QStringLiteral("УдельныйВес_2месяц"), ShareText(row.value(f + QStringLiteral("M2"))));
    w.Element(QStringLiteral("УдельныйВес_3месяц"), ShareText(row.value(f + QStringLiteral("M3"))));
}

QString ShareText(const QVariant &v)
{
    return dec(v).toString(5, QLatin1Char('.'));
}

QString CalcFileName(const ExportData &d)
{
    return PackFileName(d, d.calc.pch);
}

QString PackFileName(const ExportData &d, qint64 pch)
{
    return pfr700::PackFileName(d.report, pch);
}

void WriteCalculation(QIODevice &out, const ExportData &d)
{
    pfr700::FrameOptions o;
    o.singleRequest = true;
    Writer w(out, o);
    w.Begin(CalcFileName(d));
    CalcWriter(w, d).Document();
    w.End();
}

void WriteSection6Pack(QIODevice &out, const ExportData &d, const R6Pack &p)
{
    const pfr700::Szv6Report &r = d.report;
    Writer w(out);
    w.Begin(PackFileName(d, p.pch));
    w.Open(QStringLiteral("СВЕДЕНИЯ_ПО_ПАЧКЕ_ДОКУМЕНТОВ_РАЗДЕЛА_6"));
    w.Element(QStringLiteral("НомерВпачке"), QStringLiteral("1"));
    w.Element(QStringLiteral("ТипВходящейОписи"), QStringLiteral("ОПИСЬ ПАЧКИ"));
    w.Open(QStringLiteral("СоставительПачки"));
    w.Open(QStringLiteral("НалоговыйНомер"));
    w.Element(QStringLiteral("ИНН"), w.Text(r.inn));
    if (!r.kpp.trimmed().isEmpty())
        w.Element(QStringLiteral("КПП"), w.Text(r.kpp));
    w.Close();
    w.Element(QStringLiteral("НаименованиеОрганизации"), w.Upper(r.org));
    w.Element(QStringLiteral("НаименованиеКраткое"), w.Upper(r.org));
    w.Element(QStringLiteral("РегистрационныйНомер"), w.Upper(r.rpfr));
    w.Close();
    w.Open(QStringLiteral("НомерПачки"));
    w.Element(QStringLiteral("Основной"), QString::number(p.pch));
    w.Close();
    w.Open(QStringLiteral("СоставДокументов"));
    w.Element(QStringLiteral("Количество"), QStringLiteral("1"));
    w.Open(QStringLiteral("НаличиеДокументов"));
    w.Element(QStringLiteral("ТипДокумента"), QStringLiteral("СВЕДЕНИЯ_О_СУММЕ_ВЫПЛАТ_И_СТРАХОВОМ_СТАЖЕ_ЗЛ"));
    w.Element(QStringLiteral("Количество"), QString::number(p.persons.size()));
    w.Close();
    w.Close();
    w.Element(QStringLiteral("ДатаСоставления"), pfr700::Date(r.date));
    if (!typeText(p.sve).isEmpty())
        w.Element(QStringLiteral("ТипСведений"), typeText(p.sve));
    periodGroup(w, QStringLiteral("ОтчетныйПериод"), r.quarter, r.year);
    if (corrective(p.sve))
        periodGroup(w, QStringLiteral("КорректируемыйОтчетныйПериод"), p.per, p.god);
    w.Element(QStringLiteral("БазаДляНачисленияСтраховыхВзносовНеПревышающаяПредельную"), Amount(p.ops));
    w.Element(QStringLiteral("СтраховыхВзносовОПС"), Amount(p.stn));
    w.Close();
    int number = 1;
    for (const R6Person &s : p.persons)
        section6Person(w, d, p, s, ++number);
    w.End();
}

TRefusals Problems(const ExportData &d)
{
    static const QRegularExpression reRpfr(QStringLiteral("^\\d{3}-\\d{3}-\\d{6}$"));
    static const QRegularExpression reInn(QStringLiteral("^(\\d{10}|\\d{12})$"));
    const CalcYear &y = CalcYearOf(d.form);
    const QVariantMap &h = d.calc.header;
    TRefusals out;
    if (!reRpfr.match(d.report.rpfr).hasMatch())
        out << QStringLiteral("Регистрационный номер в ПФР \"%1\" неверен (нужно 999-999-999999)").arg(d.report.rpfr);
    if (!reInn.match(str(h, "INN").trimmed()).hasMatch())
        out << QStringLiteral("ИНН \"%1\" неверен (нужно 10 или 12 цифр)").arg(str(h, "INN").trimmed());
    const QString calcWhom = QStringLiteral("Расчет");
    // A calculation loaded from received packs has no number of its own (0): its
    // file takes 00000, which no pack's file has.
    if (d.calc.pch < 0 || d.calc.pch > 99999)
        out.Add(QStringLiteral("номер пачки %1 вне 0-99999").arg(d.calc.pch), calcWhom);
    if (dec(h.value(QStringLiteral("ST1"))).isZero())
        out.Add(QStringLiteral("не указано количество страниц"), calcWhom);
    if (str(h, "TLF_P").trimmed().size() > 14)
        out.Add(QStringLiteral("телефон \"%1\" длиннее 14 знаков").arg(str(h, "TLF_P").trimmed()), calcWhom);
    if (OkvedText(str(h, "OKVED")).isEmpty())
        out.Add(QStringLiteral("не указан код по ОКВЭД"), calcWhom);
    if (str(h, "LIC") == QLatin1String("ul")) {
        const QString org = str(h, "ORG_P").trimmed();
        if (org.isEmpty())
            out.Add(QStringLiteral("не указано наименование организации"), calcWhom);
        else if (org.size() > 100)
            out.Add(QStringLiteral("наименование организации длиннее 100 знаков"), calcWhom);
    } else {
        if (str(h, "FML").trimmed().isEmpty() || str(h, "IML").trimmed().isEmpty())
            out.Add(QStringLiteral("не указаны фамилия и имя плательщика"), calcWhom);
    }
    const auto has = [&h](const char *sec) { return isMark(h, QStringLiteral("R%1_P").arg(QLatin1String(sec))); };
    if (has("33") && y.section3Parts.contains(QStringLiteral("33")) && !h.value(QStringLiteral("P345A")).toDate().isValid())
        out.Add(QStringLiteral("не указана дата записи в реестре (строка 345)"), QStringLiteral("Раздел 3.3"));
    if (has("34") && y.section3Parts.contains(QStringLiteral("34"))) {
        if (d.calc.rows34.isEmpty())
            out.Add(QStringLiteral("нет видов деятельности"), QStringLiteral("Раздел 3.4"));
        if (!h.value(QStringLiteral("P351A")).toDate().isValid())
            out.Add(QStringLiteral("не указана дата записи в реестре (строка 351)"), QStringLiteral("Раздел 3.4"));
    }
    if (has("50")) {
        if (d.calc.rows5.isEmpty())
            out.Add(QStringLiteral("нет обучающихся"), QStringLiteral("Раздел 5"));
        if (d.calc.entries.isEmpty())
            out.Add(QStringLiteral("нет записи в реестре МДОО"), QStringLiteral("Раздел 5"));
        for (const QVariantMap &r : d.calc.rows5) {
            const QString who = QStringLiteral("Раздел 5, %1 %2").arg(str(r, "FM").trimmed(), str(r, "IM").trimmed());
            if (str(r, "FM").trimmed().isEmpty() || str(r, "IM").trimmed().isEmpty())
                out.Add(QStringLiteral("не указаны фамилия и имя обучающегося"), who);
            // The schema wants both certificates with their dates.
            if (dec(r.value(QStringLiteral("DOK1"))).isZero() || !r.value(QStringLiteral("DAT1")).toDate().isValid()
                || dec(r.value(QStringLiteral("DOK2"))).isZero() || !r.value(QStringLiteral("DAT2")).toDate().isValid())
                out.Add(QStringLiteral("не указаны номера и даты справок"), who);
        }
    }
    if (representative(h) && !h.value(QStringLiteral("UDAT")).toDate().isValid())
        out.Add(QStringLiteral("не указана дата выдачи документа представителя"), calcWhom);
    for (const QVariantMap &r : d.calc.packs2)
        if (r.value(QStringLiteral("PP")).toInt() != 0 && str(r, "PER").trimmed().isEmpty())
            out.Add(QStringLiteral("не указан корректируемый период"), QStringLiteral("Раздел 2.5"));

    // The pack files.
    const bool packs = !d.szv6.isEmpty() || !d.section6.isEmpty();
    if (packs && d.report.org.trimmed().size() > 50)
        out.Add(QStringLiteral("наименование организации длиннее 50 знаков (краткое наименование в пачках)"));
    if (!d.szv6.isEmpty()) {
        // The report-wide reasons are those above; the packs' own reasons are added.
        const TRefusals szv = pfr700::Szv6Problems(d.report, d.szv6);
        for (const TRefusal &r : szv.Items())
            if (!r.Whom.isEmpty())
                out.Add(r.Reason, r.Whom);
        for (const pfr700::Szv6Pack &p : d.szv6) {
            const QString whom = QStringLiteral("Пачка %1").arg(p.pch);
            if (p.persons.isEmpty())
                out.Add(QStringLiteral("в пачке нет застрахованных лиц"), whom);
            // SZV-6 forms serve the periods up to 2013 only.
            if (corrective(p.sve) && p.year.trimmed().toInt() > 2013)
                out.Add(QStringLiteral("корректируемый год %1 после 2013").arg(p.year.trimmed()), whom);
            if (p.kind == pfr700::Szv6Kind::Szv64) {
                const QString q = p.quarter.trimmed();
                if (q.size() != 1 || q.toInt() < 1 || q.toInt() > 4)
                    out.Add(QStringLiteral("квартал пачки СЗВ-6-4 \"%1\" вне 1-4").arg(p.quarter), whom);
            }
        }
    }
    for (const R6Pack &p : d.section6) {
        const QString packWhom = QStringLiteral("Раздел 6, пачка %1").arg(p.pch);
        if (p.pch < 1 || p.pch > 99999)
            out.Add(QStringLiteral("номер пачки вне 1-99999"), packWhom);
        if (typeText(p.sve).isEmpty())
            out.Add(QStringLiteral("тип сведений \"%1\" неверен").arg(p.sve), packWhom);
        if (p.persons.isEmpty())
            out.Add(QStringLiteral("в пачке нет застрахованных лиц"), packWhom);
        for (const R6Person &s : p.persons) {
            const QString who = pfr700::AddPersonProblems(out, s.nst, s.fm, s.im, s.ot,
                                                          QStringLiteral("раздел 6, пачка %1").arg(p.pch));
            if (s.categories.isEmpty())
                out.Add(QStringLiteral("нет сумм по категориям"), who);
            for (const R6Correction &k : s.corrections) {
                bool ok = false;
                const int q = k.per.trimmed().toInt(&ok);
                if (!ok || q < 0)
                    out.Add(QStringLiteral("корректируемый период \"%1\" не число").arg(k.per), who);
            }
        }
    }
    for (const R6Person &s : d.unpacked) {
        const QString who = pfr700::AddPersonProblems(out, s.nst, s.fm, s.im, s.ot, QStringLiteral("раздел 6"));
        out.Add(QStringLiteral("не входит ни в одну пачку: отчет нужно расформировать и сформировать"), who);
    }
    // Two files of one name would overwrite each other.
    QHash<qint64, QString> taken;
    taken.insert(d.calc.pch, QStringLiteral("расчета"));
    const auto claim = [&](qint64 pch, const QString &what) {
        if (taken.contains(pch))
            out.Add(QStringLiteral("номер пачки %1 совпадает с номером %2").arg(pch).arg(taken.value(pch)), what);
        else
            taken.insert(pch, what);
    };
    for (const pfr700::Szv6Pack &p : d.szv6)
        claim(p.pch, QStringLiteral("пачки %1").arg(p.pch));
    for (const R6Pack &p : d.section6)
        claim(p.pch, QStringLiteral("пачки раздела 6 %1").arg(p.pch));
    return out;
}

QStringList WriteFiles(const QString &folder, const ExportData &d)
{
    const QDir dir(folder);
    TZRFileSet files;
    WriteCalculation(files.Add(dir.filePath(CalcFileName(d))), d);
    for (const pfr700::Szv6Pack &p : d.szv6)
        pfr700::WriteSzv6PackFile(files.Add(dir.filePath(PackFileName(d, p.pch))), d.report, p);
    for (const R6Pack &p : d.section6)
        WriteSection6Pack(files.Add(dir.filePath(PackFileName(d, p.pch))), d, p);
    files.Commit();
    return files.Paths();
}

} // namespace rsv1xml
