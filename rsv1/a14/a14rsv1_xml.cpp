/*
 * Turns a loaded calculation into XML files: one for the calculation itself and one for each pack
 * of personal records. The form number selects a CalcYear, a table of element names, line codes
 * and switches, and CalcWriter walks the document in a fixed order using it, while section 6 packs
 * are written person by person. Amounts come from variant maps by column name, and an absent value
 * counts as zero in sums and tests. Problems gathers the reasons against writing and is separate
 * from the writers, so a caller has to ask for it before WriteFiles. WriteFiles puts the files
 * into one set and commits the set after the last of them.
 */
#include "rsv1/a14/a14rsv1_xml.h"

#include "core/zrexport.h"
#include "personified/adv62/a10adv62_xml.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <stdexcept>

namespace rsv1xml {

using pfr700::MoneyText;
using pfr700::CountText;
using pfr700::Writer;

// --- the forms ------------------------------------------------------------------------

const CalcYear &Year2014()
{
    // Built once, on first use, and shared by reference afterwards. The order of the entries below
    // is the order in which the elements are written.
    static const CalcYear y = [] {
        CalcYear c;
        c.form = 2014;
        c.document = "РАСЧЕТ_ПО_СТРАХОВЫМ_ВЗНОСАМ_НА_ОПС_И_ОМС_ПЛАТЕЛЬЩИКАМИ_ПРОИЗВОДЯЩИМИ_ВЫПЛАТЫ_ФЛ_2014";
        // An entry is the group element, its line code, the shape of its rows and, where set, the
        // months flag. With the flag a group covers five consecutive codes: "110" stands for 110
        // to 114, so the next entry can start at 120. Without it the group holds the one line
        // named.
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
        // An entry gives the element, the line code printed in the file and the stored field the
        // values are read from. In this form the code and the field carry the same number.
        c.medical = {{"СуммаВыплатИвознаграждений", "210", "P210"},
                     {"НеПодлежащиеОбложению", "211", "P211"},
                     {"СуммаРасходовПринимаемыхКвычету", "212", "P212"},
                     {"ПревышающиеПредельнуюВеличинуБазы", "213", "P213"},
                     {"БазаДляНачисленияСтраховыхВзносовНаОМС", "214", "P214"},
                     {"НачисленоНаОМС", "215", "P215"}};
        c.section3 = "Раздел3РасчетНаПравоПримененияПониженногоТарифа2014";
        // Decides both which section 3 marks are looked at and the order in which the parts are
        // written. A mark for a part that is not listed has no effect.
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
        // Starts from a copy, so whatever is not assigned below keeps its 2014 value, and a change
        // to the 2014 table reaches this form too unless it is overridden here.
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
        // Three parts instead of six: a header that still carries the mark of 3.1, 3.2 or 3.4 gets
        // no such part in a 2015 file, and Problems does not ask for the data of 3.4 either.
        c.section3Parts = {QStringLiteral("33"), QStringLiteral("35"), QStringLiteral("36")};
        c.section4 = "Раздел4";
        // These two switches act in section6Person: the first lets the dismissal element be
        // written for a person, the second adds a total row after the person's corrections.
        c.dismissal = true;
        c.correctionTotal = true;
        return c;
    }();
    return y;
}

const QList<const CalcYear *> &CalcYears()
{
    // CalcYearOf searches this list, so a further form becomes usable once its table is added
    // here.
    static const QList<const CalcYear *> all{&Year2014(), &Year2015()};
    return all;
}

const CalcYear &CalcYearOf(int form)
{
    for (const CalcYear *y : CalcYears())
        if (y->form == form)
            return *y;
    // An unknown form is a programming error, not something the user can mend, so it leaves as an
    // exception. Problems calls this function as well and then throws instead of returning a
    // refusal.
    throw std::logic_error("RSV-1 form " + std::to_string(form) + " has no calculation document");
}

namespace {

QString S(const char *s)
{
    return QString::fromUtf8(s);
}

Decimal dec(const QVariant &v)
{
    // Null, invalid and unconvertible values fall back to the default Decimal, so the totals and
    // the zero tests need no checks of their own. The price is that unreadable text is treated
    // like an empty amount.
    if (v.isNull() || !v.isValid())
        return Decimal();
    const std::optional<Decimal> d = Decimal::fromVariant(v);
    return d ? *d : Decimal();
}

QString share(const QVariant &v)
{
    return ShareText(v);
}

// Maps the stored type "1", "2" or "3" to the word used in the file. Another value, even one with
// a space beside the digit, gives an empty string; the writers then leave the element out, and
// Problems refuses a section 6 pack for it.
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

// Types "1" and "2" refer to an earlier period, so packs of these types also name the period they
// correct.
bool corrective(const QString &sve)
{
    return sve == QLatin1String("1") || sve == QLatin1String("2");
}

bool isMark(const QVariantMap &h, const QString &field)
{
    // The mark has to be exactly "*": an absent field, a blank or a star with a space beside it
    // counts as not set.
    return h.value(field).toString() == QLatin1String("*");
}

QString str(const QVariantMap &m, const char *field)
{
    // An absent key gives an empty string, so a caller cannot tell a missing field from a blank
    // one.
    return m.value(QLatin1String(field)).toString();
}

// Writes the calculation document through a Writer that the caller has already begun and will end.
// It holds references to the writer, to the export data and to the header inside that data, so it
// must not outlive them; WriteRsv1File uses it as a temporary for one call. Methods that open an
// element close it before they return, which keeps the nesting right whatever order they are
// called in.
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
    // Stored text goes through XmlText, or through UpperText in the next helper, before it reaches
    // WriteElement. Use one of the two for a new text field; numbers and fixed codes are passed on
    // directly.
    void text(const QString &name, const QString &value) { w.WriteElement(name, w.XmlText(value)); }
    void upper(const QString &name, const QString &value) { w.WriteElement(name, w.UpperText(value)); }

    // Section 1's row writers: the code and the line's amounts. An accrued line has no
    // parts of the pension contributions; the excess line only the pension
    // contributions and their insurance part.
    void WriteSection1Row(const QString &code) { section1Row(code, Section1Group::Full); }
    void WriteSection1RowAccrued(const QString &code) { section1Row(code, Section1Group::Accrued); }
    void WriteSection1RowExcess(const QString &code) { section1Row(code, Section1Group::Excess); }
    // The three row writers' one body.
    void section1Row(const QString &code, Section1Group::Row row)
    {
        const QString p = QLatin1Char('P') + code;
        w.WriteElement(QStringLiteral("КодСтроки"), code);
        w.WriteElement(QStringLiteral("СтраховыеВзносыОПС"), MoneyText(hv(p + QStringLiteral("PS"))));
        if (row != Section1Group::Accrued)
            w.WriteElement(QStringLiteral("ОПСстраховаяЧасть"), MoneyText(hv(p + QStringLiteral("ST"))));
        // The excess shape ends here; returning early keeps the additional tariffs and the medical
        // amount out of the group.
        if (row == Section1Group::Excess)
            return;
        if (row == Section1Group::Full)
            w.WriteElement(QStringLiteral("ОПСнакопительнаяЧасть"), MoneyText(hv(p + QStringLiteral("NK"))));
        w.WriteElement(QStringLiteral("ВзносыПоДопТарифу1"), MoneyText(hv(p + QStringLiteral("D1"))));
        w.WriteElement(QStringLiteral("ВзносыПоДопТарифу2_18"), MoneyText(hv(p + QStringLiteral("D2"))));
        w.WriteElement(QStringLiteral("СтраховыеВзносыОМС"), MoneyText(hv(p + QStringLiteral("MS"))));
    }

    void sumsRow(const QVariantMap &row, const QString &code, const QString &field) { WriteSumsRow(w, row, code, field); }
    void countRow(const QVariantMap &row, const QString &code, const QString &field) { WriteCountRow(w, row, code, field); }
    void shareRow(const QString &code) { WriteShareRow(w, h, code); }
    // A group holding one sum or count line of `row`.
    void line(const QVariantMap &row, const QString &element, int code, bool count = false, int field = 0)
    {
        w.Open(element);
        // A field of 0 means that the stored line has the same number as the printed one. With
        // code 213 and field 214 the element says 213 while the amounts come from P214G, P214M1,
        // P214M2 and P214M3.
        const QString c = QString::number(code), f = QLatin1Char('P') + QString::number(field ? field : code);
        if (count)
            countRow(row, c, f);
        else
            sumsRow(row, c, f);
        w.WriteEndTag();
    }

    void head();
    void WriteSection1();
    void section2();
    void WriteSection21();
    void section21(const QVariantMap &row);
    void WriteSection22() { extraTariffSection(2); }
    void WriteSection23() { extraTariffSection(3); }
    void extraTariffSection(int n);
    void extraTariff(const QVariantMap &row, const int codes[5]);
    void WriteSection24();
    void WriteSection25();
    void section3();
    void WriteSection31();
    void WriteSection32();
    void WriteSection33();
    void WriteSection34();
    void WriteSection35();
    void WriteSection36();
    // A section 3 line of two values (the previous and the current period) under its code.
    void twoValues(const QString &element, const char *code, const QString &a, const QString &b, const QString &va,
                   const QString &vb);
    QVariant hf(const char *field) const { return h.value(QLatin1String(field)); }
    static QString prevIncome() { return QStringLiteral("СуммаДоходаПоПредшествующему"); }
    static QString curIncome() { return QStringLiteral("СуммаДоходаПоТекущему"); }
    void WriteSection4();
    void WriteSection5();
    void closing();
};

// Writes the leading elements that identify the calculation and the payer. Optional elements are
// left out when blank instead of being written empty, and the order of the calls is the order in
// the file.
void CalcWriter::head()
{
    w.WriteElement(QStringLiteral("НомерВпачке"), QStringLiteral("1"));
    text(QStringLiteral("РегистрационныйНомерПФР"), str(h, "RPFR"));
    // Padded with zeros to three digits: correction 0 gives 000 and correction 12 gives 012.
    w.WriteElement(QStringLiteral("НомерКорректировки"), QStringLiteral("%1").arg(d.calc.kor, 3, 10, QLatin1Char('0')));
    text(QStringLiteral("КодОтчетногоПериода"), d.report.quarter);
    text(QStringLiteral("КалендарныйГод"), d.report.year);
    if (str(h, "LIKV") == QLatin1String("l"))
        text(QStringLiteral("ПрекращениеДеятельности"), str(h, "LIKV_P"));
    // An original calculation, correction 0, has no correction type to state.
    if (d.calc.kor != 0)
        text(QStringLiteral("ТипКорректировки"), str(h, "KORT"));
    // Everything except "ul", a blank value included, is written as a person with a name and no
    // KPP. Problems branches on the same test, so the fields it requires are those written here.
    if (str(h, "LIC") != QLatin1String("ul")) {
        w.Open(QStringLiteral("ФИОфизическогоЛица"));
        upper(QStringLiteral("Фамилия"), str(h, "FML"));
        upper(QStringLiteral("Имя"), str(h, "IML"));
        if (!str(h, "OTL").trimmed().isEmpty())
            upper(QStringLiteral("Отчество"), str(h, "OTL"));
        w.WriteEndTag();
        text(QStringLiteral("ИННсимвольный"), str(h, "INN"));
    } else {
        upper(QStringLiteral("НаименованиеОрганизации"), str(h, "ORG_P"));
        text(QStringLiteral("ИННсимвольный"), str(h, "INN"));
        if (!str(h, "KPP").trimmed().isEmpty())
            text(QStringLiteral("КПП"), str(h, "KPP"));
    }
    // Passed through OkvedText so that trailing dots from the stored code do not reach the file;
    // section 3.4 treats its codes in the same way.
    text(QStringLiteral("КодПоОКВЭД"), OkvedText(str(h, "OKVED")));
    if (!str(h, "TLF_P").trimmed().isEmpty())
        text(QStringLiteral("Телефон"), str(h, "TLF_P"));
    w.WriteElement(QStringLiteral("КоличествоЗЛ"), CountText(hv(QStringLiteral("KL1"))));
    w.WriteElement(QStringLiteral("СреднесписочнаяЧисленность"), CountText(hv(QStringLiteral("KL2"))));
    w.WriteElement(QStringLiteral("КоличествоСтраниц"), CountText(hv(QStringLiteral("ST1"))));
    // The annex count is dropped when zero, unlike the three counts above, which are written
    // whatever their value.
    if (!dec(hv(QStringLiteral("ST2"))).isZero())
        w.WriteElement(QStringLiteral("КоличествоЛистовПриложения"), CountText(hv(QStringLiteral("ST2"))));
}

void CalcWriter::WriteSection1()
{
    using RowWriter = void (CalcWriter::*)(const QString &);
    // This element name is the same for both forms; the names of the groups inside it come from
    // the year's table.
    w.Open(QStringLiteral("Раздел1РасчетПоНачисленнымУплаченным2014"));
    for (const Section1Group &g : y.section1) {
        // Choosing the row writer once per group lets the single line and the five month lines
        // share the same call below.
        const RowWriter row = g.row == Section1Group::Accrued  ? &CalcWriter::WriteSection1RowAccrued
                              : g.row == Section1Group::Excess ? &CalcWriter::WriteSection1RowExcess
                                                               : &CalcWriter::WriteSection1Row;
        w.Open(S(g.element));
        // Needed as a number so that the month position can be added: for group 110 the loop
        // passes 110, 111, 112, 113 and 114, and section1Row turns each back into a field prefix
        // such as P112.
        const int code = QString::fromLatin1(g.code).toInt();
        if (g.months) {
            for (int i = 0; i < 5; ++i) {
                w.Open(y.section1Months.at(i));
                (this->*row)(QString::number(code + i));
                w.WriteEndTag();
            }
        } else {
            (this->*row)(QString::number(code));
        }
        w.WriteEndTag();
    }
    w.WriteEndTag();
}

// Writes section 2.1 for one tariff row: the tariff code, then a pension group with nine lines and
// a medical group whose lines come from the year's table.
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
    w.WriteEndTag();
    w.Open(QStringLiteral("НаОбязательноеМедицинскоеСтрахование"));
    for (const OmsRow &m : y.medical)
        line(row, S(m.element), QString::fromLatin1(m.code).toInt(), m.count,
             QString::fromLatin1(m.field).mid(1).toInt());
    w.WriteEndTag();
    w.WriteEndTag();
}

// The five lines of an additional tariff: payments, not taxed, base, accrued, persons.
void CalcWriter::extraTariff(const QVariantMap &row, const int codes[5])
{
    // Works on the report header for sections 2.2 and 2.3 and on a table row for 2.4. The array
    // must hold five codes in this order, since an array parameter carries no length; the last one
    // is written as a count.
    line(row, QStringLiteral("СуммаВыплатИвознагражденийПоДопТарифу"), codes[0]);
    line(row, QStringLiteral("НеПодлежащиеОбложениюПоДопТарифу"), codes[1]);
    line(row, QStringLiteral("БазаДляНачисленияСтраховыхВзносовПоДопТарифу"), codes[2]);
    line(row, QStringLiteral("НачисленоПоДопТарифу"), codes[3]);
    line(row, QStringLiteral("КоличествоФЛпоДопТарифу"), codes[4], true);
}

// Lists the packs belonging to the report, original ones first and corrective ones after them,
// each list with its own numbering and totals. A list that has nothing to show is left out, but
// the section element itself is written.
void CalcWriter::WriteSection25()
{
    w.Open(QStringLiteral("Раздел_2_5"));
    const QList<QVariantMap> &p1 = d.calc.packs1, &p2 = d.calc.packs2;
    const auto fileName = [this](const QVariantMap &r) {
        // Built by the same function that names the pack files in WriteFiles, so a list entry and
        // the file of the same pack number agree.
        return w.UpperText(PackFileName(d, r.value(QStringLiteral("PCH")).toLongLong()));
    };
    // The first row speaks for the whole list: if its PP is 0 the list is skipped, whatever
    // follows. PP serves for this test alone, and the printed numbers are counted afresh from 1.
    if (!p1.isEmpty() && p1.first().value(QStringLiteral("PP")).toInt() != 0) {
        w.Open(QStringLiteral("ПереченьПачекИсходныхСведенийПУ"));
        w.WriteElement(QStringLiteral("КоличествоПачек"), QString::number(p1.size()));
        Decimal ops, stn, kzl;
        int n = 0;
        for (const QVariantMap &r : p1) {
            w.Open(QStringLiteral("СведенияОпачкеИсходных"));
            w.WriteElement(QStringLiteral("НомерПП"), QString::number(++n));
            w.WriteElement(QStringLiteral("БазаДляНачисленияСтраховыхВзносовНеПревышающаяПредельную"),
                      MoneyText(r.value(QStringLiteral("OPS"))));
            w.WriteElement(QStringLiteral("СтраховыхВзносовОПС"), MoneyText(r.value(QStringLiteral("STN"))));
            w.WriteElement(QStringLiteral("КоличествоЗЛвПачке"), CountText(r.value(QStringLiteral("KZL"))));
            w.WriteElement(QStringLiteral("ИмяФайла"), fileName(r));
            w.WriteEndTag();
            // The totals add up the same fields that were just written for the row, so they stay
            // in step with the list; a blank amount adds nothing.
            ops += dec(r.value(QStringLiteral("OPS")));
            stn += dec(r.value(QStringLiteral("STN")));
            kzl += dec(r.value(QStringLiteral("KZL")));
        }
        w.Open(QStringLiteral("ИтогоСведенияПоПачкам"));
        w.WriteElement(QStringLiteral("БазаДляНачисленияСтраховыхВзносовНеПревышающаяПредельную"), MoneyText(ops));
        w.WriteElement(QStringLiteral("СтраховыхВзносовОПС"), MoneyText(stn));
        w.WriteElement(QStringLiteral("КоличествоЗЛвПачке"), CountText(QVariant::fromValue(kzl)));
        w.WriteEndTag();
        w.WriteEndTag();
    }
    // The same test as for the original packs, made on its own, so either list can appear without
    // the other.
    if (!p2.isEmpty() && p2.first().value(QStringLiteral("PP")).toInt() != 0) {
        static const char *const names[] = {"ДоначисленоСтраховыхВзносовОПС", "ДоначисленоНаСтраховуюЧасть",
                                            "ДоначисленоНаНакопительнуюЧасть"};
        // Runs in parallel with the names above: position i in one belongs to position i in the
        // other, and sums[i] collects that column. Reorder or extend them together, along with the
        // bound of 3 in the loops.
        static const char *const fields[] = {"SDN14", "SDN10", "NDN10"};
        w.Open(QStringLiteral("ПереченьПачекКорректирующихСведенийПУ"));
        w.WriteElement(QStringLiteral("КоличествоПачек"), QString::number(p2.size()));
        Decimal sums[3], kzl;
        int n = 0;
        for (const QVariantMap &r : p2) {
            w.Open(QStringLiteral("СведенияОпачкеКорректирующих"));
            w.WriteElement(QStringLiteral("НомерПП"), QString::number(++n));
            w.Open(QStringLiteral("КорректируемыйОтчетныйПериод"));
            text(QStringLiteral("Квартал"), str(r, "PER"));
            text(QStringLiteral("Год"), str(r, "GOD"));
            w.WriteEndTag();
            for (int i = 0; i < 3; ++i) {
                w.WriteElement(S(names[i]), MoneyText(r.value(QLatin1String(fields[i]))));
                sums[i] += dec(r.value(QLatin1String(fields[i])));
            }
            w.WriteElement(QStringLiteral("КоличествоЗЛвПачке"), CountText(r.value(QStringLiteral("KZL"))));
            w.WriteElement(QStringLiteral("ИмяФайла"), fileName(r));
            w.WriteEndTag();
            kzl += dec(r.value(QStringLiteral("KZL")));
        }
        w.Open(QStringLiteral("ИтогоСведенияПоПачкамКорректирующих"));
        for (int i = 0; i < 3; ++i)
            w.WriteElement(S(names[i]), MoneyText(sums[i]));
        w.WriteElement(QStringLiteral("КоличествоЗЛвПачке"), CountText(QVariant::fromValue(kzl)));
        w.WriteEndTag();
        w.WriteEndTag();
    }
    w.WriteEndTag();
}

// Tells whether a section 2.4 row has any amount that is not zero. Its codes OSN and SAT do not
// count, so a row with a basis chosen but no figures is still regarded as empty.
bool holdsData(const QVariantMap &row24)
{
    for (auto it = row24.constBegin(); it != row24.constEnd(); ++it) {
        const QString &k = it.key();
        // Lets through keys of the P24x to P26x lines with any suffix: P240M1 and P269G pass,
        // P235G fails on its third character, and NMB fails on length. The length test comes first
        // because the characters at positions 1 and 2 are read after it.
        if (k.size() >= 4 && k.startsWith(QLatin1Char('P')) && k.at(1) == QLatin1Char('2') && k.at(2) >= QLatin1Char('4')
            && !dec(it.value()).isZero())
            return true;
    }
    return false;
}

// Writes the parts of section 2 in form order. Parts 2.2, 2.3 and 2.5 depend on a mark in the
// header, while 2.1 and 2.4 depend on their rows, so with no rows they add nothing.
void CalcWriter::section2()
{
    w.Open(QStringLiteral("Раздел2РасчетПоТарифуИдопТарифу"));
    WriteSection21();
    if (isMark(h, QStringLiteral("R22_P")))
        WriteSection22();
    if (isMark(h, QStringLiteral("R23_P")))
        WriteSection23();
    WriteSection24();
    if (isMark(h, QStringLiteral("R25_P")))
        WriteSection25();
    w.WriteEndTag();
}

void CalcWriter::WriteSection21()
{
    // One element per tariff row, in the order the rows were loaded.
    for (const QVariantMap &r : d.calc.rows21)
        section21(r);
}

// Section 2.2 or 2.3, from the report header: codes 220.. or 230..
void CalcWriter::extraTariffSection(int n)
{
    // Section 2 gives base 220 and section 3 gives 230.
    const int base = 200 + 10 * n;
    // The third number of the block is passed over: for base 220 the codes are 220, 221, 223, 224
    // and 225. The same offsets are used for the blocks of section 2.4.
    const int codes[5] = {base, base + 1, base + 3, base + 4, base + 5};
    w.Open(QStringLiteral("Раздел_2_%1").arg(n));
    extraTariff(h, codes);
    w.WriteEndTag();
}

void CalcWriter::WriteSection24()
{
    static const char *const classes[] = {"О4", "В3.4", "В3.3", "В3.2", "В3.1"};
    for (const QVariantMap &r : d.calc.rows24) {
        // A row without amounts (a new report's default row) has nothing to declare.
        if (!holdsData(r))
            continue;
        w.Open(QStringLiteral("Раздел_2_4"));
        text(QStringLiteral("КодОснованияРасчетаПоДопТарифу"), str(r, "OSN"));
        text(QStringLiteral("ОснованиеЗаполненияРаздела2_4"), str(r, "SAT_G"));
        for (int c = 0; c < 5; ++c) {
            // For the third class, c = 2, the base is 252 and the codes are 252, 253, 255, 256 and
            // 257. Once a row has any amount, the five classes are written in full, including
            // those made up of zeros.
            const int base = 240 + 6 * c;
            const int codes[5] = {base, base + 1, base + 3, base + 4, base + 5};
            w.Open(QStringLiteral("РасчетНачисленныхПоКодуСпецОценкиУТ"));
            w.WriteElement(QStringLiteral("КодСпециальнойОценкиУсловийТруда"), S(classes[c]));
            w.Open(QStringLiteral("РасчетНачисленныхПоДопТарифу"));
            extraTariff(r, codes);
            w.WriteEndTag();
            w.WriteEndTag();
        }
        w.WriteEndTag();
    }
}

// Writes the reduced tariff section, but opens its element only when a part of the year's form is
// marked, so that no empty section gets into the file.
void CalcWriter::section3()
{
    bool any = false;
    // Looks at the year's own parts alone. With form 2015 and nothing but R31_P marked, the result
    // stays false and the section is left out.
    for (const QString &p : y.section3Parts)
        any = any || isMark(h, QStringLiteral("R%1_P").arg(p));
    if (!any)
        return;
    // The subsections the year's form has, each when its mark is set.
    using Subsection = void (CalcWriter::*)();
    // Maps a part code to the method that writes it. A part added to a year's table needs an entry
    // here too.
    static const QHash<QString, Subsection> writers = {
        {QStringLiteral("31"), &CalcWriter::WriteSection31}, {QStringLiteral("32"), &CalcWriter::WriteSection32},
        {QStringLiteral("33"), &CalcWriter::WriteSection33}, {QStringLiteral("34"), &CalcWriter::WriteSection34},
        {QStringLiteral("35"), &CalcWriter::WriteSection35}, {QStringLiteral("36"), &CalcWriter::WriteSection36}};
    w.Open(S(y.section3));
    for (const QString &p : y.section3Parts) {
        // For a code missing from the map, value returns a null member pointer, and the test below
        // then passes over the part instead of calling through it.
        const Subsection write = writers.value(p);
        if (write && isMark(h, QStringLiteral("R%1_P").arg(p)))
            (this->*write)();
    }
    w.WriteEndTag();
}

// Both values arrive as finished text: the caller has already formatted the number or date, or
// escaped stored text, and nothing is done to them here.
void CalcWriter::twoValues(const QString &element, const char *code, const QString &a, const QString &b,
                           const QString &va, const QString &vb)
{
    w.Open(element);
    w.WriteElement(QStringLiteral("КодСтроки"), QLatin1String(code));
    w.WriteElement(a, va);
    w.WriteElement(b, vb);
    w.WriteEndTag();
}

void CalcWriter::WriteSection31()
{
    w.Open(QStringLiteral("Раздел3_1_ДляОбщественныхОрганизацийИнвалидов"));
    line(h, QStringLiteral("ЧисленностьЧленовОрганизации"), 321, true);
    line(h, QStringLiteral("ЧисленностьИнвалидов"), 322, true);
    w.Open(QStringLiteral("УдельныйВесЧисленности"));
    // The share is read from the header as P323G and its months. That line is not among the stored
    // header columns, so the export data has to supply it; an absent share is written as zero.
    shareRow(QStringLiteral("323"));
    w.WriteEndTag();
    w.WriteEndTag();
}

void CalcWriter::WriteSection32()
{
    w.Open(QStringLiteral("Раздел3_2_ДляОрганизацийУставныйКапиталСостоитИзВкладовОбщОргИнвалидов"));
    line(h, QStringLiteral("СреднесписочнаяЧисленность"), 331, true);
    line(h, QStringLiteral("СреднесписочнаяЧисленностьИнвалидов"), 332, true);
    w.Open(QStringLiteral("УдельныйВесЧисленности"));
    shareRow(QStringLiteral("333"));
    w.WriteEndTag();
    line(h, QStringLiteral("ФондОплатыТруда"), 334);
    line(h, QStringLiteral("ЗарплатаИнвалидов"), 335);
    w.Open(QStringLiteral("УдельныйВесЗарплатыИнвалидов"));
    shareRow(QStringLiteral("336"));
    w.WriteEndTag();
    w.WriteEndTag();
}

void CalcWriter::WriteSection33()
{
    w.Open(QStringLiteral("Раздел3_3_ДляОрганизацийИТ"));
    // In the stored names the suffix A is the previous period and B the current one. The suffix
    // does not fix the format, which differs from line to line: money, share or count.
    twoValues(QStringLiteral("СуммаДоходовПоНКвсего"), "341", prevIncome(), curIncome(), MoneyText(hf("P341A")), MoneyText(hf("P341B")));
    twoValues(QStringLiteral("СуммаДоходовИТизНих"), "342", prevIncome(), curIncome(), MoneyText(hf("P342A")), MoneyText(hf("P342B")));
    twoValues(QStringLiteral("ДоляДоходовИТ"), "343", QStringLiteral("ДоляДоходаПоПредшествующему"),
              QStringLiteral("ДоляДоходаПоТекущему"), share(hf("P343A")), share(hf("P343B")));
    twoValues(QStringLiteral("ЧисленностьРаботниковИТ"), "344", QStringLiteral("КоличествоЗЛпоПредшествующему"),
              QStringLiteral("КоличествоЗЛпоТекущему"), CountText(hf("P344A")), CountText(hf("P344B")));
    twoValues(QStringLiteral("СведенияИзРеестраИТ"), "345", QStringLiteral("ДатаЗаписиВреестре"),
              QStringLiteral("НомерЗаписиВреестре"), pfr700::DateText(hf("P345A").toDate()),
              w.XmlText(hf("P345B").toString()));
    w.WriteEndTag();
}

// Writes one block per kind of activity, then the total income and the register entry. The total
// is formed here from the rows, and it is written even when there are none; Problems refuses a
// marked section without rows.
void CalcWriter::WriteSection34()
{
    w.Open(QStringLiteral("Раздел3_4_ДляОрганизацийСМИ"));
    Decimal total;
    int n = 0;
    for (const QVariantMap &r : d.calc.rows34) {
        w.Open(QStringLiteral("СведенияПоВидуДеятельности"));
        w.WriteElement(QStringLiteral("НомерПП"), QString::number(++n));
        upper(QStringLiteral("НаименованиеВидаЭД"), str(r, "NAM"));
        text(QStringLiteral("КодПоОКВЭД"), OkvedText(str(r, "OKVED")));
        w.WriteElement(QStringLiteral("ДоходыПоВидуЭД"), CountText(r.value(QStringLiteral("DXD"))));
        w.WriteElement(QStringLiteral("ДоляДоходовПоВидуЭД"), share(r.value(QStringLiteral("PRC"))));
        w.WriteEndTag();
        total += dec(r.value(QStringLiteral("DXD")));
    }
    w.WriteElement(QStringLiteral("ИтогоПоВсемВидамДеятельности"), CountText(QVariant::fromValue(total)));
    twoValues(QStringLiteral("СведенияИзРеестраСМИ"), "351", QStringLiteral("ДатаЗаписиВреестре"),
              QStringLiteral("НомерЗаписиВреестре"), pfr700::DateText(hf("P351A").toDate()),
              w.XmlText(hf("P351B").toString()));
    w.WriteEndTag();
}

void CalcWriter::WriteSection35()
{
    w.Open(QStringLiteral("Раздел3_5_ДляОрганизацийПрименяющихУСН"));
    // The three lines have the same form and differ in the value element, so a flag picks between
    // a share and a whole-number sum. P363 is not a stored column and has to come with the export
    // data.
    const struct {
        const char *element, *code, *field;
        bool isShare;
    } rows[] = {{"СуммаДоходаПоСтатье346_15НКвсего", "361", "P361", false},
                {"СуммаДоходаПоСтатье58ИзНих", "362", "P362", false},
                {"ДоляДоходаПоСтатье58", "363", "P363", true}};
    for (const auto &r : rows) {
        w.Open(S(r.element));
        w.WriteElement(QStringLiteral("КодСтроки"), QLatin1String(r.code));
        if (r.isShare)
            w.WriteElement(QStringLiteral("ДоляДохода"), share(hf(r.field)));
        else
            w.WriteElement(QStringLiteral("СуммаДохода"), CountText(hf(r.field)));
        w.WriteEndTag();
    }
    w.WriteEndTag();
}

void CalcWriter::WriteSection36()
{
    w.Open(QStringLiteral("Раздел3_6_ДляНекоммерческихОрганизацийПрименяющихУСН"));
    static const char *const names[] = {"СуммаДоходовВсего", "СуммаДоходовВвидеЦелевыхПоступлений",
                                        "СуммаДоходовВвидеГрантов",
                                        "СуммаДоходовОтОсуществленияОпределенныхВЭД"};
    for (int i = 0; i < 4; ++i) {
        const QString c = QString::number(371 + i);
        twoValues(S(names[i]), qPrintable(c), prevIncome(), curIncome(), CountText(hv(QLatin1Char('P') + c + QLatin1Char('A'))),
                  CountText(hv(QLatin1Char('P') + c + QLatin1Char('B'))));
    }
    twoValues(QStringLiteral("ДоляДоходов"), "375", QStringLiteral("ДоляДоходаПоПредшествующему"),
              QStringLiteral("ДоляДоходаПоТекущему"), share(hf("P375A")), share(hf("P375B")));
    w.WriteEndTag();
}

// Writes the additionally accrued contributions, a block per stored row and then the totals.
// Without the mark the section is absent; with the mark and no rows, the totals are still written,
// as zeros.
void CalcWriter::WriteSection4()
{
    if (!isMark(h, QStringLiteral("R40_P")))
        return;
    static const char *const names[] = {
        "СуммаДоначисленныхВзносовОПС2014всего", "СуммаДоначисленныхВзносовОПС2014превыщающие",
        "СуммаДоначисленныхВзносовНаСтраховуюВсего", "СуммаДоначисленныхВзносовНаСтраховуюПревышающие",
        "СуммаДоначисленныхВзносовНаНакопительную", "СтраховыхДоначисленныхВзносовПоДопТарифуЧ1",
        "СтраховыхДоначисленныхВзносовПоДопТарифуЧ2", "СтраховыхДоначисленныхВзносовПоДопТарифуЧ2_1",
        "СтраховыеВзносыОМС"};
    // Nine fields in the same order as the nine names above, with sums[i] totalling the column.
    // The totals block uses the names again, so a new column has to be added to both arrays, to
    // sums and to the two loops.
    static const char *const fields[] = {"OPS", "PMX", "STR", "SMX", "NAK", "D10", "D20", "D21", "OMS"};
    w.Open(S(y.section4));
    Decimal sums[9];
    int n = 0;
    for (const QVariantMap &r : d.calc.rows4) {
        w.Open(QStringLiteral("СуммаДоначисленныхВзносовЗаПериодНачинаяС2014"));
        w.WriteElement(QStringLiteral("НомерПП"), QString::number(++n));
        text(QStringLiteral("ОснованиеДляДоначисления"), str(r, "OSN"));
        // The basis code of an additional tariff is optional and is left out when blank, whereas
        // the basis in the line above is written in any case.
        if (!str(r, "DOP").trimmed().isEmpty())
            text(QStringLiteral("КодОснованияДляДопТарифа"), str(r, "DOP"));
        text(QStringLiteral("Год"), str(r, "GOD"));
        // Going through a number removes a leading zero and spaces: "03" is written as 3. Text
        // that is not a number becomes 0.
        w.WriteElement(QStringLiteral("Месяц"), QString::number(str(r, "MES").trimmed().toInt()));
        for (int i = 0; i < 9; ++i) {
            w.WriteElement(S(names[i]), MoneyText(r.value(QLatin1String(fields[i]))));
            sums[i] += dec(r.value(QLatin1String(fields[i])));
        }
        w.WriteEndTag();
    }
    w.Open(QStringLiteral("ИтогоДоначисленоНачинаяС2014"));
    for (int i = 0; i < 9; ++i)
        w.WriteElement(S(names[i]), MoneyText(sums[i]));
    w.WriteEndTag();
    w.WriteEndTag();
}

// Writes payments to students: the number of students, a block for each, the totals and then the
// register entries. Problems requires at least one student and one entry when the section is
// marked.
void CalcWriter::WriteSection5()
{
    if (!isMark(h, QStringLiteral("R50_P")))
        return;
    static const char *const names[] = {"СуммаВсегоСначалаРасчетногоПериода", "СуммаПоследние1месяц",
                                        "СуммаПоследние2месяц", "СуммаПоследние3месяц"};
    // The first field is the amount since the start of the year under the name SUMG. The stored
    // column list has SUMN instead, so the export rows must bring SUMG themselves.
    static const char *const fields[] = {"SUMG", "SUM1", "SUM2", "SUM3"};
    w.Open(QStringLiteral("Раздел5СведенияОВыплатахВпользуОбучающихся2014"));
    w.WriteElement(QStringLiteral("КоличествоОбучающихся"), QString::number(d.calc.rows5.size()));
    Decimal sums[4];
    int n = 0;
    for (const QVariantMap &r : d.calc.rows5) {
        w.Open(QStringLiteral("СведенияОбОбучающемся"));
        w.WriteElement(QStringLiteral("НомерПП"), QString::number(++n));
        w.Open(QStringLiteral("ФИО"));
        upper(QStringLiteral("Фамилия"), str(r, "FM"));
        upper(QStringLiteral("Имя"), str(r, "IM"));
        if (!str(r, "OT").trimmed().isEmpty())
            upper(QStringLiteral("Отчество"), str(r, "OT"));
        w.WriteEndTag();
        // The number and the date of a certificate are tested separately, and whichever is missing
        // is left out here. Problems is stricter and refuses a student unless both certificates
        // have both.
        if (!dec(r.value(QStringLiteral("DOK1"))).isZero())
            w.WriteElement(QStringLiteral("НомерСправкиОчленствеВстудОтряде"), CountText(r.value(QStringLiteral("DOK1"))));
        if (r.value(QStringLiteral("DAT1")).toDate().isValid())
            w.WriteElement(QStringLiteral("ДатаВыдачиСправкиОчленствеВстудОтряде"),
                      pfr700::DateText(r.value(QStringLiteral("DAT1")).toDate()));
        if (!dec(r.value(QStringLiteral("DOK2"))).isZero())
            w.WriteElement(QStringLiteral("НомерСправкиОбОчномОбучении"), CountText(r.value(QStringLiteral("DOK2"))));
        if (r.value(QStringLiteral("DAT2")).toDate().isValid())
            w.WriteElement(QStringLiteral("ДатаВыдачиСправкиОбОчномОбучении"),
                      pfr700::DateText(r.value(QStringLiteral("DAT2")).toDate()));
        w.Open(QStringLiteral("СуммыВыплатИвознаграждений"));
        for (int i = 0; i < 4; ++i) {
            w.WriteElement(S(names[i]), MoneyText(r.value(QLatin1String(fields[i]))));
            sums[i] += dec(r.value(QLatin1String(fields[i])));
        }
        w.WriteEndTag();
        w.WriteEndTag();
    }
    w.Open(QStringLiteral("ИтогоВыплат"));
    for (int i = 0; i < 4; ++i)
        w.WriteElement(S(names[i]), MoneyText(sums[i]));
    w.WriteEndTag();
    // One group under code 501 holds every register entry; the code is written once, before the
    // entries, and not repeated for them.
    w.Open(QStringLiteral("СведенияИзРеестраМДОО"));
    w.WriteElement(QStringLiteral("КодСтроки"), QStringLiteral("501"));
    for (const QVariantMap &r : d.calc.entries) {
        w.Open(QStringLiteral("РеквизитыЗаписиВреестре"));
        w.WriteElement(QStringLiteral("ДатаЗаписиВреестре"), pfr700::DateText(r.value(QStringLiteral("DAT")).toDate()));
        text(QStringLiteral("НомерЗаписиВреестре"), str(r, "DOK"));
        w.WriteEndTag();
    }
    w.WriteEndTag();
    w.WriteEndTag();
}

// Tells whether any detail of a representative's document is filled in: one of the four texts, the
// number or the date. closing uses it to decide on the block and Problems to demand the date, so
// both agree on when a representative exists.
bool representative(const QVariantMap &h)
{
    for (const char *f : {"UNAM", "URIM", "URUS", "UKEM"})
        if (!str(h, f).trimmed().isEmpty())
            return true;
    return !dec(h.value(QStringLiteral("UDOK"))).isZero() || h.value(QStringLiteral("UDAT")).toDate().isValid();
}

// Writes who confirms the data and, where there is one, the representative's document, then the
// date of the report. It has to come last, since these elements follow the sections in the
// document.
void CalcWriter::closing()
{
    text(QStringLiteral("ЛицоПодтверждающееСведения"), str(h, "OTV"));
    w.Open(QStringLiteral("ФИОлицаПодтверждающегоСведения"));
    upper(QStringLiteral("Фамилия"), str(h, "FMO"));
    upper(QStringLiteral("Имя"), str(h, "IMO"));
    upper(QStringLiteral("Отчество"), str(h, "OTO"));
    w.WriteEndTag();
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
            w.WriteElement(QStringLiteral("НомерУдостоверяющего"), CountText(hv(QStringLiteral("UDOK"))));
        // Written without a test, unlike the series and the number above. That is why Problems
        // asks for a valid date as soon as another detail of the document is present.
        w.WriteElement(QStringLiteral("ДатаВыдачи"), pfr700::DateText(hv(QStringLiteral("UDAT")).toDate()));
        upper(QStringLiteral("КемВыдан"), str(h, "UKEM"));
        w.WriteEndTag();
    }
    w.WriteElement(QStringLiteral("ДатаЗаполнения"), pfr700::DateText(d.report.date));
}

void CalcWriter::Document()
{
    // The order of these calls is the order of the elements in the file, so it cannot be changed
    // freely. Each part decides for itself whether it has anything to write.
    w.Open(S(y.document));
    head();
    WriteSection1();
    section2();
    section3();
    WriteSection4();
    WriteSection5();
    closing();
    w.WriteEndTag();
}

// --- section 6 packs ----------------------------------------------------------------

void section6Person(Writer &w, const ExportData &d, const R6Pack &p, const R6Person &s, int number)
{
    // Writes the section 6 document of one person: identity, payments by category, contributions,
    // corrections, additional tariffs and insurance periods, in that order. The type and the
    // corrected period belong to the pack and are the same for its persons; number is the
    // document's place in the pack.
    const CalcYear &y = CalcYearOf(d.form);
    const pfr700::Szv6Report &r = d.report;
    w.Open(QStringLiteral("СВЕДЕНИЯ_О_СУММЕ_ВЫПЛАТ_И_СТРАХОВОМ_СТАЖЕ_ЗЛ"));
    w.WriteElement(QStringLiteral("НомерВпачке"), QString::number(number));
    if (!typeText(p.sve).isEmpty())
        w.WriteElement(QStringLiteral("ТипСведений"), typeText(p.sve));
    w.WriteElement(QStringLiteral("РегистрационныйНомер"), w.XmlText(r.rpfr));
    w.WriteElement(QStringLiteral("СтраховойНомер"), w.XmlText(s.nst));
    w.Open(QStringLiteral("ФИО"));
    w.WriteElement(QStringLiteral("Фамилия"), w.UpperText(s.fm));
    w.WriteElement(QStringLiteral("Имя"), w.UpperText(s.im));
    w.WriteElement(QStringLiteral("Отчество"), w.UpperText(s.ot));
    w.WriteEndTag();
    // Needs both the switch of the year's form and the person's own mark "u"; a 2014 file does not
    // have the element even if the mark is stored.
    if (y.dismissal && s.str.trimmed() == QLatin1String("u"))
        w.WriteElement(QStringLiteral("СведенияОбУвольнении"), QStringLiteral("УВОЛЕН"));
    pfr700::WriteReportingPeriod(w, r.quarter, r.year);
    if (corrective(p.sve))
        pfr700::WriteCorrectedPeriod(w, p.per, p.god);
    // Counts the rows actually written, across all categories of the person, so omitted months
    // leave no gap in the numbering.
    int line = 0;
    for (const R6Category &c : s.categories) {
        // A category has a block of ten codes, the total first and the months after it: pp = 0
        // gives 400 with 401 to 403, and pp = 1 gives 410 with 411 to 413.
        const int ppg = 400 + 10 * c.pp;
        w.Open(QStringLiteral("СведенияОсуммеВыплатИвознагражденийВпользуЗЛ"));
        w.WriteElement(QStringLiteral("НомерСтроки"), QString::number(++line));
        w.WriteElement(QStringLiteral("ТипСтроки"), QStringLiteral("ИТОГ"));
        w.WriteElement(QStringLiteral("КодСтроки"), QString::number(ppg));
        w.WriteElement(QStringLiteral("КодКатегории"), w.XmlText(c.kat));
        // In a cancelling pack, type "1", the total row names the category without stating
        // amounts.
        if (p.sve != QLatin1String("1")) {
            w.WriteElement(QStringLiteral("СуммаВыплатИныхВознаграждений"), MoneyText(c.vpl));
            w.WriteElement(QStringLiteral("НеПревышающиеВсего"), MoneyText(c.ops));
            w.WriteElement(QStringLiteral("НеПревышающиеПоДоговорам"), MoneyText(c.gpd));
            w.WriteElement(QStringLiteral("ПревышающиеПредельную"), MoneyText(c.omx));
        }
        w.WriteEndTag();
        for (int m = 0; m < 3; ++m) {
            // A month is left out only if its four amounts are all zero; one that is not zero
            // brings in the complete row.
            if (dec(c.vpm[m]).isZero() && dec(c.opm[m]).isZero() && dec(c.gpm[m]).isZero() && dec(c.mxm[m]).isZero())
                continue;
            w.Open(QStringLiteral("СведенияОсуммеВыплатИвознагражденийВпользуЗЛ"));
            w.WriteElement(QStringLiteral("НомерСтроки"), QString::number(++line));
            w.WriteElement(QStringLiteral("ТипСтроки"), QStringLiteral("МЕСЦ"));
            // Section6Month counts months from 1 and returns 0 for a period code it does not know,
            // in which case the month element is omitted. In period "6" the first month, m = 0,
            // comes out as 4.
            if (const int month = Section6Month(p.per, m + 1))
                w.WriteElement(QStringLiteral("Месяц"), QString::number(month));
            // The code follows the month, not the row count: if the third month alone has amounts
            // in the first category with pp = 0, its row has number 2 and code 403.
            w.WriteElement(QStringLiteral("КодСтроки"), QString::number(ppg + m + 1));
            w.WriteElement(QStringLiteral("КодКатегории"), w.XmlText(c.kat));
            w.WriteElement(QStringLiteral("СуммаВыплатИныхВознаграждений"), MoneyText(c.vpm[m]));
            w.WriteElement(QStringLiteral("НеПревышающиеВсего"), MoneyText(c.opm[m]));
            w.WriteElement(QStringLiteral("НеПревышающиеПоДоговорам"), MoneyText(c.gpm[m]));
            w.WriteElement(QStringLiteral("ПревышающиеПредельную"), MoneyText(c.mxm[m]));
            w.WriteEndTag();
        }
    }
    // A figure typed by hand goes out even when it is 0, so that the pack says so:
    // left out, the person's contributions would read back as computed.
    if (!dec(s.svn).isZero() || s.typed)
        w.WriteElement(QStringLiteral("СуммаВзносовНаОПС"), MoneyText(s.svn));
    Decimal kor[3];
    int n = 0;
    for (const R6Correction &k : s.corrections) {
        w.Open(QStringLiteral("СведенияОкорректировках"));
        w.WriteElement(QStringLiteral("НомерСтроки"), QString::number(++n));
        w.WriteElement(QStringLiteral("ТипСтроки"), QStringLiteral("МЕСЦ"));
        // Text that is not a number would become 0, which is also a valid period code; Problems
        // therefore refuses it beforehand.
        w.WriteElement(QStringLiteral("Квартал"), QString::number(k.per.trimmed().toInt()));
        w.WriteElement(QStringLiteral("Год"), w.XmlText(k.god));
        w.WriteElement(QStringLiteral("СуммаДоначисленныхВзносовОПС"), MoneyText(k.svd));
        w.WriteElement(QStringLiteral("СуммаДоначисленныхВзносовНаСтраховую"), MoneyText(k.sdn));
        w.WriteElement(QStringLiteral("СуммаДоначисленныхВзносовНаНакопительную"), MoneyText(k.ndn));
        w.WriteEndTag();
        kor[0] += dec(k.svd);
        kor[1] += dec(k.sdn);
        kor[2] += dec(k.ndn);
    }
    // The total takes the number after the last correction: with three corrections it is row 4. A
    // person without corrections gets no total.
    if (y.correctionTotal && n > 0) {
        w.Open(QStringLiteral("СведенияОкорректировках"));
        w.WriteElement(QStringLiteral("НомерСтроки"), QString::number(n + 1));
        w.WriteElement(QStringLiteral("ТипСтроки"), QStringLiteral("ИТОГ"));
        w.WriteElement(QStringLiteral("СуммаДоначисленныхВзносовОПС"), MoneyText(kor[0]));
        w.WriteElement(QStringLiteral("СуммаДоначисленныхВзносовНаСтраховую"), MoneyText(kor[1]));
        w.WriteElement(QStringLiteral("СуммаДоначисленныхВзносовНаНакопительную"), MoneyText(kor[2]));
        w.WriteEndTag();
    }
    // The tariff rows are numbered from 1 again, separately from the category rows above.
    line = 0;
    for (const R6Tariff &t : s.tariffs) {
        // The same scheme as for the categories, starting at 700: with pp = 1 the total has code
        // 710 and the second month 712.
        const int ppg = 700 + 10 * t.pp;
        // Writes one tariff row. m = 0 stands for the total and 1 to 3 for the months, and this
        // one number sets the row type, the month element and the code. The row counter is
        // captured by reference, so it goes on from call to call.
        const auto row = [&](int m, const QVariant &a, const QVariant &b) {
            w.Open(QStringLiteral("СведенияОсуммеВыплатИвознагражденийПоДопТарифу"));
            w.WriteElement(QStringLiteral("НомерСтроки"), QString::number(++line));
            w.WriteElement(QStringLiteral("ТипСтроки"), m ? QStringLiteral("МЕСЦ") : QStringLiteral("ИТОГ"));
            if (m)
                if (const int month = Section6Month(p.per, m))
                    w.WriteElement(QStringLiteral("Месяц"), QString::number(month));
            w.WriteElement(QStringLiteral("КодСтроки"), QString::number(ppg + m));
            w.WriteElement(QStringLiteral("КодСпециальнойОценкиУсловийТруда"), w.XmlText(t.kut));
            w.WriteElement(QStringLiteral("СуммаВыплатПоДопТарифу27-1"), MoneyText(a));
            w.WriteElement(QStringLiteral("СуммаВыплатПоДопТарифу27-2-18"), MoneyText(b));
            w.WriteEndTag();
        };
        // The total is written even if it is zero; the months that follow appear only when one of
        // their two amounts is not zero.
        row(0, t.dag, t.dbg);
        for (int m = 0; m < 3; ++m)
            if (!dec(t.dam[m]).isZero() || !dec(t.dbm[m]).isZero())
                row(m + 1, t.dam[m], t.dbm[m]);
    }
    pfr700::WriteInsurancePeriods(w, s.periods);
    w.WriteElement(QStringLiteral("ДатаЗаполнения"), pfr700::DateText(r.date));
    w.WriteEndTag();
}

} // namespace

// Removes surrounding spaces and up to two trailing dots, with any spaces before them: "72.20.."
// becomes "72.20" and "72. ." becomes "72". A code made up of one or two dots ends up empty, and
// Problems then reports it as missing.
QString OkvedText(const QString &okved)
{
    QString s = okved.trimmed();
    for (int i = 0; i < 2 && s.endsWith(QLatin1Char('.')); ++i)
        s = s.chopped(1).trimmed();
    return s;
}

// Gives the calendar month for month m, 1 to 3, of the quarter that a period code closes: "3", "6"
// and "9" are the quarter's last month and "0" is the fourth quarter. So "9" with m = 2 gives 8
// and "0" with m = 3 gives 12. An unknown code gives 0, while m itself is not checked.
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

// Writes a line of amounts. The printed code and the stored field are separate arguments because
// the two can differ. The first amount is always looked up with G, so a row that has just the N
// column would give an empty first value.
void WriteSumsRow(Writer &w, const QVariantMap &row, const QString &code, const QString &field)
{
    w.WriteElement(QStringLiteral("КодСтроки"), code);
    w.Open(QStringLiteral("РасчетСумм"));
    w.WriteElement(QStringLiteral("СуммаВсегоСначалаРасчетногоПериода"), MoneyText(row.value(field + QLatin1Char('G'))));
    w.WriteElement(QStringLiteral("СуммаПоследние1месяц"), MoneyText(row.value(field + QStringLiteral("M1"))));
    w.WriteElement(QStringLiteral("СуммаПоследние2месяц"), MoneyText(row.value(field + QStringLiteral("M2"))));
    w.WriteElement(QStringLiteral("СуммаПоследние3месяц"), MoneyText(row.value(field + QStringLiteral("M3"))));
    w.WriteEndTag();
}

// The counterpart of WriteSumsRow for numbers of people: the same four suffixes, but formatted as
// counts and placed directly beside the code without an inner group.
void WriteCountRow(Writer &w, const QVariantMap &row, const QString &code, const QString &field)
{
    w.WriteElement(QStringLiteral("КодСтроки"), code);
    w.WriteElement(QStringLiteral("КоличествоЗЛ_Всего"), CountText(row.value(field + QLatin1Char('G'))));
    w.WriteElement(QStringLiteral("КоличествоЗЛ_1месяц"), CountText(row.value(field + QStringLiteral("M1"))));
    w.WriteElement(QStringLiteral("КоличествоЗЛ_2месяц"), CountText(row.value(field + QStringLiteral("M2"))));
    w.WriteElement(QStringLiteral("КоличествоЗЛ_3месяц"), CountText(row.value(field + QStringLiteral("M3"))));
}

// Takes a single code for both purposes, since for the shares the printed line and the stored
// field have the same number: "333" reads P333G to P333M3.
void WriteShareRow(Writer &w, const QVariantMap &row, const QString &code)
{
    const QString f = QLatin1Char('P') + code;
    w.WriteElement(QStringLiteral("КодСтроки"), code);
    w.WriteElement(QStringLiteral("УдельныйВес_Всего"), ShareText(row.value(f + QLatin1Char('G'))));
    w.WriteElement(QStringLiteral("УдельныйВес_1месяц"), ShareText(row.value(f + QStringLiteral("M1"))));
    w.WriteElement(QStringLiteral("УдельныйВес_2месяц"), ShareText(row.value(f + QStringLiteral("M2"))));
    w.WriteElement(QStringLiteral("УдельныйВес_3месяц"), ShareText(row.value(f + QStringLiteral("M3"))));
}

QString ShareText(const QVariant &v)
{
    // Goes through dec, so an empty share is written as a zero and not as blank text. The point is
    // given explicitly, which keeps the separator independent of regional settings.
    return dec(v).toString(5, QLatin1Char('.'));
}

QString CalcFileName(const ExportData &d)
{
    return PackFileName(d, d.calc.pch);
}

// The name depends on the report and the pack number alone, not on the kind of pack. Two files
// with one number would therefore get one name, which is what the last check in Problems looks
// for.
QString PackFileName(const ExportData &d, qint64 pch)
{
    return pfr700::PackFileName(d.report, pch);
}

void WriteRsv1File(QIODevice &out, const ExportData &d)
{
    pfr700::FrameOptions o;
    // Set for the calculation file only; the section 6 packs use the writer's default options.
    o.singleRequest = true;
    Writer w(out, o);
    // Begin must come before the document and End after it. The file name is given to Begin as
    // well, so it has to be made by the same function that names the file on disk.
    w.Begin(CalcFileName(d));
    CalcWriter(w, d).Document();
    w.End();
}

// Writes a file for one section 6 pack: an inventory that describes the pack, then a document per
// person. The inventory states the number of persons and the pack's sums, which are taken from the
// pack and not added up here.
void WriteSection6Pack(QIODevice &out, const ExportData &d, const R6Pack &p)
{
    const pfr700::Szv6Report &r = d.report;
    Writer w(out);
    w.Begin(PackFileName(d, p.pch));
    w.Open(QStringLiteral("СВЕДЕНИЯ_ПО_ПАЧКЕ_ДОКУМЕНТОВ_РАЗДЕЛА_6"));
    w.WriteElement(QStringLiteral("НомерВпачке"), QStringLiteral("1"));
    w.WriteElement(QStringLiteral("ТипВходящейОписи"), QStringLiteral("ОПИСЬ ПАЧКИ"));
    w.Open(QStringLiteral("СоставительПачки"));
    w.Open(QStringLiteral("НалоговыйНомер"));
    w.WriteElement(QStringLiteral("ИНН"), w.XmlText(r.inn));
    if (!r.kpp.trimmed().isEmpty())
        w.WriteElement(QStringLiteral("КПП"), w.XmlText(r.kpp));
    w.WriteEndTag();
    w.WriteElement(QStringLiteral("НаименованиеОрганизации"), w.UpperText(r.org));
    // The one organisation name serves as both the full and the short name, and this is why
    // Problems limits it to 50 characters when there are packs.
    w.WriteElement(QStringLiteral("НаименованиеКраткое"), w.UpperText(r.org));
    w.WriteElement(QStringLiteral("РегистрационныйНомер"), w.UpperText(r.rpfr));
    w.WriteEndTag();
    w.Open(QStringLiteral("НомерПачки"));
    w.WriteElement(QStringLiteral("Основной"), QString::number(p.pch));
    w.WriteEndTag();
    w.Open(QStringLiteral("СоставДокументов"));
    w.WriteElement(QStringLiteral("Количество"), QStringLiteral("1"));
    w.Open(QStringLiteral("НаличиеДокументов"));
    w.WriteElement(QStringLiteral("ТипДокумента"), QStringLiteral("СВЕДЕНИЯ_О_СУММЕ_ВЫПЛАТ_И_СТРАХОВОМ_СТАЖЕ_ЗЛ"));
    w.WriteElement(QStringLiteral("Количество"), QString::number(p.persons.size()));
    w.WriteEndTag();
    w.WriteEndTag();
    w.WriteElement(QStringLiteral("ДатаСоставления"), pfr700::DateText(r.date));
    if (!typeText(p.sve).isEmpty())
        w.WriteElement(QStringLiteral("ТипСведений"), typeText(p.sve));
    pfr700::WriteReportingPeriod(w, r.quarter, r.year);
    if (corrective(p.sve))
        pfr700::WriteCorrectedPeriod(w, p.per, p.god);
    w.WriteElement(QStringLiteral("БазаДляНачисленияСтраховыхВзносовНеПревышающаяПредельную"), MoneyText(p.ops));
    w.WriteElement(QStringLiteral("СтраховыхВзносовОПС"), MoneyText(p.stn));
    w.WriteEndTag();
    // The inventory above is document 1 of the pack, so persons are counted from 2: three persons
    // get the numbers 2, 3 and 4.
    int number = 1;
    for (const R6Person &s : p.persons)
        section6Person(w, d, p, s, ++number);
    w.End();
}

// Collects the reasons why the report cannot be written, carrying on after the first so that the
// user sees them together. A reason has a text, the place it concerns and, where there is one, the
// field to correct. An empty result means that none of these checks found anything.
TRefusals Problems(const ExportData &d, CheckStage stage)
{
    // Both patterns are anchored, so the whole value must match. The registration number is tested
    // as it is and fails if it has spaces around it, while the INN is trimmed first.
    static const QRegularExpression reRpfr(QStringLiteral("^\\d{3}-\\d{3}-\\d{6}$"));
    static const QRegularExpression reInn(QStringLiteral("^(\\d{10}|\\d{12})$"));
    const CalcYear &y = CalcYearOf(d.form);
    const QVariantMap &h = d.calc.header;
    TRefusals out;
    if (!reRpfr.match(d.report.rpfr).hasMatch())
        out.Add(QStringLiteral("Регистрационный номер в ПФР \"%1\" неверен (нужно 999-999-999999)").arg(d.report.rpfr), {},
                QStringLiteral("RPFR"));
    if (!reInn.match(str(h, "INN").trimmed()).hasMatch())
        out.Add(QStringLiteral("ИНН \"%1\" неверен (нужно 10 или 12 цифр)").arg(str(h, "INN").trimmed()), {},
                QStringLiteral("INN"));
    const QString calcWhom = QStringLiteral("Расчет");
    // A calculation loaded from received packs has no number of its own (0): its
    // file takes 00000, which no pack's file has.
    if (d.calc.pch < 0 || d.calc.pch > 99999)
        out.Add(QStringLiteral("номер пачки %1 вне 0-99999").arg(d.calc.pch), calcWhom);
    // The page count is demanded at the writing stage only; at another stage a report without it
    // passes this check.
    if (stage == CheckStage::Writing && dec(h.value(QStringLiteral("ST1"))).isZero())
        out.Add(QStringLiteral("не указано количество страниц"), calcWhom);
    if (str(h, "TLF_P").trimmed().size() > 14)
        out.Add(QStringLiteral("телефон \"%1\" длиннее 14 знаков").arg(str(h, "TLF_P").trimmed()), calcWhom,
                QStringLiteral("TLF"));
    if (OkvedText(str(h, "OKVED")).isEmpty())
        out.Add(QStringLiteral("не указан код по ОКВЭД"), calcWhom, QStringLiteral("OKVED"));
    // The same branch as in head: an organisation needs a name of at most 100 characters, while
    // any other payer needs a surname and a first name.
    if (str(h, "LIC") == QLatin1String("ul")) {
        const QString org = str(h, "ORG_P").trimmed();
        if (org.isEmpty())
            out.Add(QStringLiteral("не указано наименование организации"), calcWhom, QStringLiteral("ORG"));
        else if (org.size() > 100)
            out.Add(QStringLiteral("наименование организации длиннее 100 знаков"), calcWhom, QStringLiteral("ORG"));
    } else {
        if (str(h, "FML").trimmed().isEmpty() || str(h, "IML").trimmed().isEmpty())
            out.Add(QStringLiteral("не указаны фамилия и имя плательщика"), calcWhom,
                    str(h, "FML").trimmed().isEmpty() ? QStringLiteral("FML") : QStringLiteral("IML"));
    }
    // A section's mark is not enough by itself: for parts 3.3 and 3.4 the year's form must have
    // the part too, as otherwise the writer skips it and its data do not matter.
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
            // The student's name goes into the place of the reason, so that the row can be found
            // in the list; names are trimmed for display and for the test alike.
            const QString who = QStringLiteral("Раздел 5, %1 %2").arg(str(r, "FM").trimmed(), str(r, "IM").trimmed());
            if (str(r, "FM").trimmed().isEmpty() || str(r, "IM").trimmed().isEmpty())
                out.Add(QStringLiteral("не указаны фамилия и имя обучающегося"), who);
            // The schema wants both certificates with their dates.
            if (dec(r.value(QStringLiteral("DOK1"))).isZero() || !r.value(QStringLiteral("DAT1")).toDate().isValid()
                || dec(r.value(QStringLiteral("DOK2"))).isZero() || !r.value(QStringLiteral("DAT2")).toDate().isValid())
                out.Add(QStringLiteral("не указаны номера и даты справок"), who);
        }
    }
    // Goes with closing, which writes the date whenever the representative's block is written.
    if (representative(h) && !h.value(QStringLiteral("UDAT")).toDate().isValid())
        out.Add(QStringLiteral("не указана дата выдачи документа представителя"), calcWhom);
    for (const QVariantMap &r : d.calc.packs2)
        if (r.value(QStringLiteral("PP")).toInt() != 0 && str(r, "PER").trimmed().isEmpty())
            out.Add(QStringLiteral("не указан корректируемый период"), QStringLiteral("Раздел 2.5"));

    // The pack files.
    const bool packs = !d.szv6.isEmpty() || !d.section6.isEmpty();
    // Applies only when there are packs. The calculation file takes its name from the header,
    // where the limit is 100, while the packs use this one.
    if (packs && d.report.org.trimmed().size() > 50)
        out.Add(QStringLiteral("наименование организации длиннее 50 знаков (краткое наименование в пачках)"));
    if (!d.szv6.isEmpty()) {
        // The report-wide reasons are those above; the packs' own reasons are added,
        // with the person's value each concerns (where it is mended).
        const TRefusals szv = pfr700::Szv6Problems(d.report, d.szv6, adv62::RecordAddressField());
        // A reason without a place concerns the report as a whole and is left out here, because
        // those conditions were tested above.
        for (const TRefusal &r : szv.Items())
            if (!r.Whom.isEmpty())
                out.Add(r);
        for (const pfr700::Szv6Pack &p : d.szv6) {
            const QString whom = QStringLiteral("Пачка %1").arg(p.pch);
            if (p.persons.isEmpty())
                out.Add(QStringLiteral("в пачке нет застрахованных лиц"), whom);
            // SZV-6 forms serve the periods up to 2013 only.
            if (corrective(p.sve) && p.year.trimmed().toInt() > 2013)
                out.Add(QStringLiteral("корректируемый год %1 после 2013").arg(p.year.trimmed()), whom);
            if (p.kind == pfr700::Szv6Kind::Szv64) {
                // This pack wants a quarter from 1 to 4, whereas section 6 packs use the period
                // codes 3, 6, 9 and 0. The length test comes with the range test so that "04" is
                // refused as well.
                const QString q = p.quarter.trimmed();
                if (q.size() != 1 || q.toInt() < 1 || q.toInt() > 4)
                    out.Add(QStringLiteral("квартал пачки СЗВ-6-4 \"%1\" вне 1-4").arg(p.quarter), whom);
            }
        }
    }
    for (const R6Pack &p : d.section6) {
        const QString packWhom = QStringLiteral("Раздел 6, пачка %1").arg(p.pch);
        // Starts at 1, while the calculation may have 0, so a calculation without a number of its
        // own cannot clash with a section 6 pack that passes this check.
        if (p.pch < 1 || p.pch > 99999)
            out.Add(QStringLiteral("номер пачки вне 1-99999"), packWhom);
        if (typeText(p.sve).isEmpty())
            out.Add(QStringLiteral("тип сведений \"%1\" неверен").arg(p.sve), packWhom);
        if (p.persons.isEmpty())
            out.Add(QStringLiteral("в пачке нет застрахованных лиц"), packWhom);
        for (const R6Person &s : p.persons) {
            // Adds the reasons about the person and also returns the label for that person, which
            // the checks below use so that their reasons appear under the same name.
            const QString who = pfr700::AddPersonProblems(out, s.nst, s.fm, s.im, s.ot,
                                                          QStringLiteral("раздел 6, пачка %1").arg(p.pch));
            pfr700::AddPeriodCoefficientProblems(out, s.periods, who);
            if (s.categories.isEmpty())
                out.Add(QStringLiteral("нет сумм по категориям"), who);
            for (const R6Correction &k : s.corrections) {
                bool ok = false;
                const int q = k.per.trimmed().toInt(&ok);
                // Zero is accepted because "0" is the code of the fourth quarter; blank text,
                // other text and negative numbers are refused.
                if (!ok || q < 0)
                    out.Add(QStringLiteral("корректируемый период \"%1\" не число").arg(k.per), who);
            }
        }
    }
    // A person outside the packs would not get into any file, so their presence alone is a reason
    // against writing.
    for (const R6Person &s : d.unpacked) {
        const QString who = pfr700::AddPersonProblems(out, s.nst, s.fm, s.im, s.ot, QStringLiteral("раздел 6"));
        out.Add(QStringLiteral("не входит ни в одну пачку: отчет нужно расформировать и сформировать"), who);
    }
    // Two files of one name would overwrite each other.
    QHash<qint64, QString> taken;
    // The calculation takes its number first, then the SZV-6 packs, then those of section 6. The
    // first holder keeps the number, and a later one is reported against it: if the calculation
    // and a pack both have 5, the reason appears under the pack and names the calculation.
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

namespace {

// Every SZV-6 pack of the report of one kind, a file each.
void writeSzv6Packs(TZRFileSet &files, const QDir &dir, const ExportData &d, pfr700::Szv6Kind kind)
{
    // Passes over the full list and picks out one kind, so the packs of a kind keep their order.
    // The three functions below fix the kind, and WriteFiles calls them one after another.
    for (const pfr700::Szv6Pack &p : d.szv6)
        if (p.kind == kind)
            files.Write(dir.filePath(PackFileName(d, p.pch)),
                        [&](QIODevice &out) { pfr700::WriteSzv6PackFile(out, d.report, p); });
}

void WriteSzv62Pack(TZRFileSet &files, const QDir &dir, const ExportData &d)
{
    writeSzv6Packs(files, dir, d, pfr700::Szv6Kind::Szv62);
}

void WriteSzv61Pack(TZRFileSet &files, const QDir &dir, const ExportData &d)
{
    writeSzv6Packs(files, dir, d, pfr700::Szv6Kind::Szv61);
}

void WriteSzv64Pack(TZRFileSet &files, const QDir &dir, const ExportData &d)
{
    writeSzv6Packs(files, dir, d, pfr700::Szv6Kind::Szv64);
}

} // namespace

// Writes the calculation, the SZV-6 packs by kind and the section 6 packs into the folder and
// returns the paths of the files. It makes no checks itself; unique pack numbers, which Problems
// tests, are needed for the names to differ.
QStringList WriteFiles(const QString &folder, const ExportData &d)
{
    const QDir dir(folder);
    TZRFileSet files;
    files.Write(dir.filePath(CalcFileName(d)), [&](QIODevice &out) { WriteRsv1File(out, d); });
    WriteSzv62Pack(files, dir, d);
    WriteSzv61Pack(files, dir, d);
    WriteSzv64Pack(files, dir, d);
    for (const R6Pack &p : d.section6)
        files.Write(dir.filePath(PackFileName(d, p.pch)), [&](QIODevice &out) { WriteSection6Pack(out, d, p); });
    // Comes after the last Write, so an exception from any writer leaves the function before the
    // set is committed.
    files.Commit();
    return files.Paths();
}

} // namespace rsv1xml
