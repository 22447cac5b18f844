/*
 * Builds the XML file of an RSV-1 report of the 2013 family and the dialog that exports it. Load13
 * reads the report into an Export13 and merges the calculated values into its rows, Problems13
 * lists what would make the file unacceptable, and Write13 streams the same data through
 * DocWriter. Element names and layout switches come from the form's table, so one writer serves
 * several forms. The dialog loads once in RefusalsBeforeWriting; the name it asks about and the
 * file it writes both come from that loaded data, so the load must come first. FormingProblems13
 * runs the same checks before a report is formed.
 */
#include "rsv1/a13/a13rsv1_exp.h"

#include "rsv1/a13/a13rsv1_year.h"

#include "core/packnumbers.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "core/zrforms.h"
#include "core/requisites.h"
#include "core/zrfuncs.h"
#include "platform/common/codepage.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/ui/guards.h"
#include "rsv1/a13/a13rsv1_calc.h"
#include "rsv1/a14/a14rsv1_calc.h"
#include "rsv1/a14/a14rsv1_dm.h"
#include "rsv1/arsv1_dm.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>

namespace rsv1::a13xml {

using rsv1xml::OmsRow;
using rsv1xml::Section1Group;

// The 2013 names and layout, built on the first call and shared by reference afterwards. The
// initialiser is positional, so a value added or moved here must match the order of the fields of
// Year2013Xml. DocWriter writes the lists in the order they stand, which makes that order the
// element order of the file.
const Year2013Xml &Year2013()
{
    // In section 1 a group marked true takes five consecutive codes from its own: 110 covers
    // 110-114 and 140 covers 140-144, which is why 145 is a group by itself. The codes "0" to "5"
    // of the additional-tariff lines are offsets, added to 280 or 290 in section2(). The three
    // pair sections are fetched by position in section3(), so 3.4, 3.7 and 3.8 must keep their
    // places.
    static const Year2013Xml y{
        "РАСЧЕТ_ПО_СТРАХОВЫМ_ВЗНОСАМ_НА_ОПС_И_ОМС_ПЛАТЕЛЬЩИКАМИ_СВ_ПРОИЗВОДЯЩИМИ_ВЫПЛАТЫ_ФЛ_НАЧИНАЯ_С_2013_ГОДА",
        {
            {"ОстатокЗадолженностиНаНачалоРасчетногоПериода2013", "100", Section1Group::Full},
            {"НачисленоСначалаРасчетногоПериода2013", "110", Section1Group::Full, true},
            // 120 with the part above the base limit (121) beside it.
            {"ДоначисленоСначалаРасчетногоПериода2013", "120", Section1Group::Excess},
            {"ВсегоКуплате2013", "130", Section1Group::Full},
            {"УплаченоСначалаРасчетногоПериода2013", "140", Section1Group::Full, true},
            {"ВтомЧислеЗаПредыдущиеРасчетныеПериоды2013", "145", Section1Group::Full},
            {"ОстатокЗадолженностиНаКонецРасчетногоПериода2013", "150", Section1Group::Full},
        },
        {QStringLiteral("ВсегоСначалаРасчетногоПериода2013"), QStringLiteral("ПоследниеТриМесяца1с2013"),
         QStringLiteral("ПоследниеТриМесяца2с2013"), QStringLiteral("ПоследниеТриМесяца3с2013"),
         QStringLiteral("ПоследниеТриМесяцаИтого2013")},
        {
            {"ВыплатыИвознаграждения_1966старше", "201", "P201"},
            {"ВыплатыИвознаграждения_1967моложе", "202", "P202"},
            {"ВыплатыИвознаграждения_ВременноИГ", "203", "P203"},
            {"НеПодлежащиеОбложению_1966старше", "211", "P211"},
            {"НеПодлежащиеОбложению_1967моложе", "212", "P212"},
            {"НеПодлежащиеОбложению_ВременноИГ", "213", "P213"},
            {"СуммаРасходовПринимаемыхКвычету_1966старше", "221", "P221"},
            {"СуммаРасходовПринимаемыхКвычету_1967моложе", "222", "P222"},
            {"СуммаРасходовПринимаемыхКвычету_ВременноИГ", "223", "P223"},
            {"ПревышающиеПредельнуюВеличинуБазы_1966старше", "231", "P231"},
            {"ПревышающиеПредельнуюВеличинуБазы_1967моложе", "232", "P232"},
            {"ПревышающиеПредельнуюВеличинуБазы_ВременноИГ", "233", "P233"},
            {"БазаДляНачисленияСтраховыхВзносовНаОПСстраховая", "240", "P240"},
            {"БазаДляНачисленияСтраховыхВзносовНаОПСнакопительная", "241", "P241"},
            {"НачисленоНаОПСстраховая", "250", "P250"},
            {"НачисленоНаОПСнакопительная", "251", "P251"},
            {"НачисленоНаОПСсСуммПревышающих", "252", "P252"},
            {"КоличествоФЛпоТарифу", "260", "P260", true},
            {"КоличествоФЛпоКоторымБазаПревысилаПредел", "261", "P261", true},
        },
        {
            {"СуммаВыплатИвознаграждений", "271", "P271"},
            {"НеПодлежащиеОбложению", "272", "P272"},
            {"СуммаРасходовПринимаемыхКвычету", "273", "P273"},
            {"ПревышающиеПредельнуюВеличинуБазы", "274", "P274"},
            {"БазаДляНачисленияСтраховыхВзносовНаОМС", "275", "P275"},
            {"НачисленоНаОМС", "276", "P276"},
        },
        {
            {"СуммаВыплатИвознаграждений", "0", nullptr},
            {"НеПодлежащиеОбложению", "1", nullptr},
            {"СуммаРасходовПринимаемыхКвычету", "2", nullptr},
            {"БазаДляНачисленияСтраховыхВзносовПоДопТарифу", "3", nullptr},
            {"НачисленоПоДопТарифу", "4", nullptr},
            {"КоличествоФЛПоКоторымСВначисленыПоДопТарифу", "5", nullptr, true},
        },
        {
            {"Раздел3_4_ДляОрганизацийИТ", "R34_P",
             {{"СуммаДоходовПоНКвсего", "341", PairLine::Amount},
              {"СуммаДоходовИТизНих", "342", PairLine::Amount},
              {"ДоляДоходовИТ", "343", PairLine::Share},
              {"ЧисленностьРаботниковИТ", "344", PairLine::Persons},
              {"СведенияОвыпискеИзРеестраИТорганизаций", "345", PairLine::Register}}},
            {"Раздел3_7_ДляНекоммерческихОрганизацийПрименяющихУСН", "R37_P",
             {{"СуммаДоходовВсего", "371", PairLine::Income},
              {"СуммаДоходовВвидеЦелевыхПоступлений", "372", PairLine::Income},
              {"СуммаДоходовВвидеГрантов", "373", PairLine::Income},
              {"СуммаДоходовОтОсуществленияОпределенныхВЭД", "374", PairLine::Income},
              {"ДоляДоходов", "375", PairLine::Share}}},
            {"Раздел3_8_ДляОрганизацийОказывающихИнжиниринговыеУслуги", "R38_P",
             {{"СуммаДоходовПоНКвсего", "381", PairLine::Income},
              {"СуммаДоходовОтИнжинирингаИзНих", "382", PairLine::Income},
              {"ДоляДоходовИнжиниринг", "383", PairLine::Share},
              {"СредняяЧисленностьРаботниковИнжиниринг", "384", PairLine::Persons},
              {"СведенияОполученииЗаключенияПоТВОЭЗ", "385", PairLine::Register}}},
        },
        {QStringLiteral("ОПСстраховаяЧасть"), QStringLiteral("ОПСнакопительнаяЧасть"),
         QStringLiteral("ОПСстраховаяЧастьПоДопТар1"), QStringLiteral("ОПСстраховаяЧастьПоДопТар2"),
         QStringLiteral("СтраховыеВзносыОМС")},
        "Раздел2РасчетПоТарифуДопТарифу",
        "Раздел2_1_РасчетСВпоТарифу",
        "Раздел3_1_СведенияДляПримененияПониженногоТарифа",
        "Раздел 2.1",
        {{"PST", "ОПСстраховаяЧасть"},
         {"PMX", "ОПСстраховаяЧастьСвышеПределаБазы"},
         {"PNK", "ОПСнакопительнаяЧасть"},
         {"PD1", "ОПСстраховаяЧастьПоДопТар1"},
         {"PD2", "ОПСстраховаяЧастьПоДопТар2"},
         {"FMS", "СтраховыеВзносыОМС"}},
        true,
        "СуммаДоначисленныхСтраховыхВзносов",
    };
    return y;
}

namespace {

using pfr700::Writer;

// The element names are Cyrillic literals in UTF-8; QLatin1String, used for the field names and
// codes, would turn each of their bytes into a separate character.
QString S(const char *s)
{
    return QString::fromUtf8(s);
}

// A field that is null or absent from the row gives an empty string, so callers can test for blank
// without asking first whether the column exists. Where a null must be told from an empty text,
// Problems13 looks at the QVariant itself.
QString str(const QVariantMap &m, const char *field)
{
    return m.value(QLatin1String(field)).toString();
}

// A value that cannot be read as a number counts as a default Decimal, the same value the totals
// start from, so one empty amount does not stop a sum.
Decimal dec(const QVariant &v)
{
    const std::optional<Decimal> d = Decimal::fromVariant(v);
    return d ? *d : Decimal();
}

QString share(const QVariant &v)
{
    return rsv1xml::ShareText(v);
}

// A section goes into the file when its mark field is exactly "*"; null, blank or a padded mark
// leaves it out. Problems13 uses the same test, so register dates are demanded just for sections
// that will be written.
bool isMark(const QVariantMap &h, const QString &field)
{
    return h.value(field).toString() == QLatin1String("*");
}

// The OKVED code as written: one trailing point cut.
QString okvedText(const QString &okved)
{
    // Cuts a single character: "72.20." becomes "72.20". The blank code ".  ." would come out as
    // ".  ", so head() and Problems13 compare with ".  ." before calling this. A blank after the
    // last point hides it, which is why the section 3.5 codes are trimmed first.
    return okved.endsWith(QLatin1Char('.')) ? okved.chopped(1) : okved;
}

// The sections 3.1-3.8 in their order with their marks.
const char *const Section3Marks[] = {"R31_P", "R32_P", "R33_P", "R34_P", "R35_P", "R36_P", "R37_P", "R38_P"};

// Load13 stores the form in the data; data put together without one is treated as the 2013 form.
// The writer and the checks both choose their form here, so they cannot disagree about which
// layout applies. The result is a reference to a table, which must outlive the data.
const a13::FormYear &formOf(const Export13 &d)
{
    return d.form ? *d.form : a13::Year2013();
}

// Writes one report document. It copies nothing: the writer, the data and the header are held by
// reference, so an instance must not outlive them, and Write13 uses it as a temporary. Each
// section method closes the elements it opens, which leaves the writer at document level for the
// next one.
class DocWriter {
public:
    DocWriter(Writer &w, const Export13 &d) : w(w), d(d), f(formOf(d)), y(*f.xml), h(d.header) {}
    void Document();

private:
    Writer &w;
    const Export13 &d;
    // Members are initialised in the order of declaration, and y is reached through f.xml, so f
    // has to stay above y.
    const a13::FormYear &f;
    const Year2013Xml &y;
    const QVariantMap &h;

    // The parameter hides the member f. The same happens with the local f in line() and
    // pairSection(), where the form is reached as this->f.
    QVariant hv(const QString &f) const { return h.value(f); }
    void text(const QString &name, const QString &value) { w.WriteElement(name, w.XmlText(value)); }
    void upper(const QString &name, const QString &value) { w.WriteElement(name, w.UpperText(value)); }

    // Writes the columns of one section 1 row. The form's suffixes in f.section1 and the element
    // names in y.section1Amounts are paired by position, so the name list must be at least as long
    // as the suffix list. The header field is "P", the code and the suffix put together.
    void contributionRow(const QString &code, bool excessOnly = false)
    {
        const QString p = QLatin1Char('P') + code;
        w.WriteElement(QStringLiteral("КодСтроки"), code);
        // With excessOnly the first column keeps its header value and the others are written as
        // zero rather than left out: row 121 carries an amount in the first element and a zero in
        // each of the rest.
        for (int i = 0; i < f.section1.size(); ++i)
            w.WriteElement(y.section1Amounts.at(i), excessOnly && i > 0 ? pfr700::MoneyText(Decimal())
                                                                   : pfr700::MoneyText(hv(p + f.section1.at(i))));
    }
    // The order is the period's total, then the three months. personSums() and totals() both pass
    // their values in this order, so the sums of the people and the total line up.
    void sums(const QVariant &g, const QVariant &m1, const QVariant &m2, const QVariant &m3)
    {
        w.WriteElement(QStringLiteral("СуммаВсегоСначалаРасчетногоПериода"), pfr700::MoneyText(g));
        w.WriteElement(QStringLiteral("СуммаПоследние1месяц"), pfr700::MoneyText(m1));
        w.WriteElement(QStringLiteral("СуммаПоследние2месяц"), pfr700::MoneyText(m2));
        w.WriteElement(QStringLiteral("СуммаПоследние3месяц"), pfr700::MoneyText(m3));
    }
    // A line element of sums, counts or shares of `row`.
    void line(const QVariantMap &row, const QString &element, const QString &code, char kind)
    {
        w.Open(element);
        const QString f = QLatin1Char('P') + code;
        // 'c' writes counts and 's' shares; any other letter falls through to sums, for which the
        // callers pass 'a'. Shares take the code alone, without the field name.
        if (kind == 'c')
            rsv1xml::WriteCountRow(w, row, code, f);
        else if (kind == 's')
            rsv1xml::WriteShareRow(w, row, code);
        else
            rsv1xml::WriteSumsRow(w, row, code, f);
        w.WriteEndTag();
    }
    // Surname and first name are written even when empty, while a blank patronymic drops its
    // element, since not everybody has one.
    void fio(const QVariantMap &r, const QString &element)
    {
        w.Open(element);
        upper(QStringLiteral("Фамилия"), str(r, "FM"));
        upper(QStringLiteral("Имя"), str(r, "IM"));
        if (!str(r, "OT").trimmed().isEmpty())
            upper(QStringLiteral("Отчество"), str(r, "OT"));
        w.WriteEndTag();
    }
    void totals(const QString &element, const Decimal t[4])
    {
        w.Open(element);
        sums(t[0].toVariant(), t[1].toVariant(), t[2].toVariant(), t[3].toVariant());
        w.WriteEndTag();
    }
    // Writes a person's four sums and adds them to t, which belongs to the calling section and
    // must start at zero there. The order of the field names fixes the meaning of t[0] to t[3]:
    // the period's total, then months 1 to 3, as totals() writes them.
    void personSums(const QVariantMap &r, Decimal t[4])
    {
        w.Open(QStringLiteral("СуммыВыплатИвознаграждений"));
        sums(r.value(QStringLiteral("SUMG")), r.value(QStringLiteral("SUM1")), r.value(QStringLiteral("SUM2")),
             r.value(QStringLiteral("SUM3")));
        int i = 0;
        for (const char *f : {"SUMG", "SUM1", "SUM2", "SUM3"})
            t[i++] += dec(r.value(QLatin1String(f)));
        w.WriteEndTag();
    }

    void head();
    void address();
    void section1();
    void section2();
    void section3();
    void section31();
    void section35();
    void section36();
    void pairSection(const PairSection &s);
    void section4();
    void section5();
    void closing();
};

// Writes the title page fields in the order of the file. Identification comes from the register
// row (period, year, correction), the rest from the header with its calculated texts. Fields that
// may be missing are skipped when blank instead of being written empty.
void DocWriter::head()
{
    w.WriteElement(QStringLiteral("НомерВпачке"), QStringLiteral("1"));
    text(QStringLiteral("РегистрационныйНомерПФР"), d.rpfr);
    // Padded with zeros to three digits: correction 0 gives "000" and 12 gives "012".
    w.WriteElement(QStringLiteral("НомерКорректировки"), QStringLiteral("%1").arg(d.kor, 3, 10, QLatin1Char('0')));
    text(QStringLiteral("КодОтчетногоПериода"), d.per);
    text(QStringLiteral("КалендарныйГод"), d.god);
    if (str(h, "LIKV") == QLatin1String("l"))
        text(QStringLiteral("ПрекращениеДеятельности"), str(h, "LIKV_P"));
    // Blankness is judged on the trimmed value, but the value is handed on untrimmed, so any
    // cutting of blanks is left to XmlText.
    const auto optional = [this](const char *element, const char *field) {
        if (!str(h, field).trimmed().isEmpty())
            text(S(element), str(h, field));
    };
    // LIC decides which payer is described. "ul" writes an organisation with its KPP; anything
    // else writes a person's name, has no KPP, and puts the same OGRN field under the name ОГРНИП.
    if (str(h, "LIC") == QLatin1String("ul")) {
        upper(QStringLiteral("НаименованиеОрганизации"), str(h, "ORG_P"));
        text(QStringLiteral("ИНН"), str(h, "INN"));
        optional("КПП", "KPP");
        optional("ОГРН", "OGRN");
    } else {
        w.Open(QStringLiteral("ФИОфизическогоЛица"));
        upper(QStringLiteral("Фамилия"), str(h, "FML"));
        upper(QStringLiteral("Имя"), str(h, "IML"));
        if (!str(h, "OTL").trimmed().isEmpty())
            upper(QStringLiteral("Отчество"), str(h, "OTL"));
        w.WriteEndTag();
        text(QStringLiteral("ИНН"), str(h, "INN"));
        optional("ОГРНИП", "OGRN");
    }
    optional("КодПоОКАТО", "OKATO");
    // A code holding nothing but its points and blanks means that none was entered, so the element
    // is left out.
    if (str(h, "OKVED").trimmed() != QLatin1String(".  ."))
        text(QStringLiteral("КодПоОКВЭД"), okvedText(str(h, "OKVED")));
    optional("Телефон", "TLF_P");
    address();
    w.WriteElement(QStringLiteral("КоличествоЗЛ"), pfr700::CountText(hv(QStringLiteral("KL1"))));
    w.WriteElement(QStringLiteral("СреднесписочнаяЧисленность"), pfr700::CountText(hv(QStringLiteral("KL2"))));
    w.WriteElement(QStringLiteral("КоличествоСтраниц"), pfr700::CountText(hv(QStringLiteral("ST1"))));
    // The page count above is written in any case and refused by Problems13 when zero. The
    // attachments are optional, and zero of them means no element at all.
    if (!dec(hv(QStringLiteral("ST2"))).isZero())
        w.WriteElement(QStringLiteral("КоличествоЛистовПриложения"), pfr700::CountText(hv(QStringLiteral("ST2"))));
}

void DocWriter::address()
{
    WriteAddress(w, d.address, d.regions);
}

// A group takes one of three shapes: five rows for the period and its months, a row with its part
// above the base limit beside it, or a plain row directly in the group's element. The months flag
// is tested first, so it wins over the group's row kind.
void DocWriter::section1()
{
    w.Open(QStringLiteral("Раздел1РасчетПоНачисленнымУплаченным"));
    for (const Section1Group &g : y.section1) {
        w.Open(S(g.element));
        const int code = QString::fromLatin1(g.code).toInt();
        if (g.months) {
            // The code grows with the position: for group 110 the whole period is 110, the three
            // months are 111 to 113 and their total is 114. The list of month elements must
            // therefore have five names in that order.
            for (int i = 0; i < 5; ++i) {
                w.Open(y.section1Months.at(i));
                contributionRow(QString::number(code + i));
                w.WriteEndTag();
            }
        } else if (g.row == Section1Group::Excess) {
            // Group 120 has no monthly rows. Row 120 goes under the whole-period element and 121,
            // the next code, into its own element with just the first column filled.
            w.Open(y.section1Months.at(0));
            contributionRow(QString::number(code));
            w.WriteEndTag();
            w.Open(QStringLiteral("СсуммПревышающихПредельнуюВеличинуБазы"));
            contributionRow(QString::number(code + 1), true);
            w.WriteEndTag();
        } else {
            contributionRow(QString::number(code));
        }
        w.WriteEndTag();
    }
    w.WriteEndTag();
}

// Writes the tariffs, one block for each row of d.rows21, and then the two parts on additional
// tariffs. Some forms have no element around the whole section: when section2Group is null, the
// blocks stand directly in the document, and the closing test below must stay the same as the
// opening one.
void DocWriter::section2()
{
    if (y.section2Group)
        w.Open(S(y.section2Group));
    for (const QVariantMap &r : d.rows21) {
        w.Open(S(y.tariffElement));
        text(QStringLiteral("КодТарифа"), str(r, "TAR"));
        w.Open(QStringLiteral("НаОбязательноеПенсионноеСтрахование"));
        for (const OmsRow &l : y.pension)
            line(r, S(l.element), QLatin1String(l.code), l.count ? 'c' : 'a');
        w.WriteEndTag();
        w.Open(QStringLiteral("НаОбязательноеМедицинскоеСтрахование"));
        for (const OmsRow &l : y.medical)
            line(r, S(l.element), QLatin1String(l.code), 'a');
        w.WriteEndTag();
        w.WriteEndTag();
    }
    // Mark field, element and base code of the parts on additional tariffs. Their amounts are
    // single values of the report, so they are read from the header and not from the tariff rows.
    const char *const extra[][3] = {{"R22_P", "Раздел2_2_РасчетСВпоДопТарифуЧ_1", "280"},
                                    {"R23_P", "Раздел2_3_РасчетСВпоДопТарифуЧ_2", "290"}};
    for (const auto &e : extra) {
        if (!isMark(h, QLatin1String(e[0])))
            continue;
        w.Open(S(e[1]));
        // The line's offset is added to the base: offset 3 gives code 283 and field P283 in part
        // 2.2, and 293 with P293 in part 2.3. One list of lines thus serves both parts.
        for (const OmsRow &l : y.extra)
            line(h, S(l.element), QString::number(QString::fromLatin1(e[2]).toInt() + QString::fromLatin1(l.code).toInt()),
                 l.count ? 'c' : 'a');
        w.WriteEndTag();
    }
    if (y.section2Group)
        w.WriteEndTag();
}

// Lists the disabled employees with their certificates and sums. The count, the numbering and the
// total are all taken from the same list d.persons, so they agree with the lines written.
void DocWriter::section31()
{
    w.Open(S(y.section31));
    w.WriteElement(QStringLiteral("КоличествоРаботниковИнвалидов"), QString::number(d.persons.size()));
    Decimal t[4];
    int n = 0;
    for (const Person31 &p : d.persons) {
        w.Open(QStringLiteral("СведенияОработникеИнвалиде"));
        w.WriteElement(QStringLiteral("НомерПП"), QString::number(++n));
        fio(p.row, QStringLiteral("ФИО"));
        // The issue date is required and is checked by Problems13 for forms that keep it in the
        // person's row. An end date that is not set means a certificate without a term, and its
        // element is omitted.
        const auto dates = [this](const QVariantMap &c) {
            w.WriteElement(QStringLiteral("ДатаВыдачиСправки"), pfr700::DateText(c.value(QStringLiteral("DAT1")).toDate()));
            if (c.value(QStringLiteral("DAT2")).toDate().isValid())
                w.WriteElement(QStringLiteral("ДатаОкончанияДействия"), pfr700::DateText(c.value(QStringLiteral("DAT2")).toDate()));
        };
        // A form either keeps one certificate in the person's own row, or several in a table of
        // their own. In the first case p.certificates stays empty, because Load13 fills it just
        // for forms with this flag, so the dates are not written twice.
        if (!f.certificates)
            dates(p.row);
        for (const QVariantMap &c : p.certificates) {
            w.Open(QStringLiteral("СведенияИзСправки"));
            dates(c);
            w.WriteEndTag();
        }
        personSums(p.row, t);
        w.WriteEndTag();
    }
    totals(QStringLiteral("ИтогоВыплат"), t);
    w.WriteEndTag();
}

void DocWriter::pairSection(const PairSection &s)
{
    w.Open(S(s.element));
    for (const PairLine &l : s.lines) {
        const QString code = QLatin1String(l.code), f = QLatin1Char('P') + code;
        // The register entry: its date and number under the form's names.
        const bool entry = l.kind == PairLine::Register;
        // A register entry has no two periods: the same pair of variables then holds its date and
        // its number, whose field suffixes differ between forms and come from the form's table.
        const QVariant a = hv(f + (entry ? this->f.registerDate : QStringLiteral("A"))),
                       b = hv(f + (entry ? this->f.registerNumber : QStringLiteral("B")));
        w.Open(S(l.element));
        w.WriteElement(QStringLiteral("КодСтроки"), code);
        switch (l.kind) {
        case PairLine::Amount:
            w.WriteElement(QStringLiteral("СуммаДоходаПоПредшествующему"), pfr700::MoneyText(a));
            w.WriteElement(QStringLiteral("СуммаДоходаПоТекущему"), pfr700::MoneyText(b));
            break;
        // The same elements as for Amount, but the value goes through CountText instead of
        // MoneyText. The choice between the two kinds is made in the form's table, line by line.
        case PairLine::Income:
            w.WriteElement(QStringLiteral("СуммаДоходаПоПредшествующему"), pfr700::CountText(a));
            w.WriteElement(QStringLiteral("СуммаДоходаПоТекущему"), pfr700::CountText(b));
            break;
        case PairLine::Persons:
            w.WriteElement(QStringLiteral("КоличествоЗЛпоПредшествующему"), pfr700::CountText(a));
            w.WriteElement(QStringLiteral("КоличествоЗЛпоТекущему"), pfr700::CountText(b));
            break;
        case PairLine::Share:
            w.WriteElement(QStringLiteral("ДоляДоходаПоПредшествующему"), share(a));
            w.WriteElement(QStringLiteral("ДоляДоходаПоТекущему"), share(b));
            break;
        case PairLine::Register:
            w.WriteElement(code == QLatin1String("385") ? QStringLiteral("ДатаПолученияПоложЗаключения")
                                                   : QStringLiteral("ДатаЗаписиВреестре"),
                      pfr700::DateText(a.toDate()));
            text(code == QLatin1String("385") ? QStringLiteral("НомерЗаключения") : QStringLiteral("НомерЗаписиВреестре"),
                 b.toString());
            break;
        }
        w.WriteEndTag();
    }
    w.WriteEndTag();
}

void DocWriter::section35()
{
    w.Open(QStringLiteral("Раздел3_5_ДляОрганизацийСМИ"));
    Decimal total;
    int n = 0;
    for (const QVariantMap &r : d.activities) {
        w.Open(QStringLiteral("СведенияПоВидуДеятельности"));
        w.WriteElement(QStringLiteral("НомерПП"), QString::number(++n));
        upper(QStringLiteral("НаименованиеВидаЭД"), str(r, "NAM"));
        text(QStringLiteral("КодПоОКВЭД"), okvedText(str(r, "OKVED").trimmed()));
        w.WriteElement(QStringLiteral("ДоходыПоВидуЭД"), pfr700::CountText(r.value(QStringLiteral("DXD"))));
        total += dec(r.value(QStringLiteral("DXD")));
        w.WriteElement(QStringLiteral("ДоляДохода"), share(r.value(QStringLiteral("PRC"))));
        w.WriteEndTag();
    }
    w.WriteElement(QStringLiteral("ИтогоПоВсемВидамДеятельности"), pfr700::CountText(total.toVariant()));
    w.Open(QStringLiteral("СведенияИзРеестраСМИ"));
    w.WriteElement(QStringLiteral("КодСтроки"), QStringLiteral("351"));
    w.WriteElement(QStringLiteral("ДатаЗаписиВреестре"), pfr700::DateText(hv(QStringLiteral("P351") + f.registerDate).toDate()));
    text(QStringLiteral("НомерЗаписиВреестре"), hv(QStringLiteral("P351") + f.registerNumber).toString());
    w.WriteEndTag();
    w.WriteEndTag();
}

// The lines have one value each, so their fields are P361, P362 and P363 without the A and B
// suffixes of the paired sections.
void DocWriter::section36()
{
    w.Open(QStringLiteral("Раздел3_6_ДляОрганизацийПрименяющихУСН"));
    const char *const lines[][2] = {{"СуммаДоходаПоСтатье346_15НКвсего", "361"}, {"СуммаДоходаПоСтатье58ИзНих", "362"}};
    for (const auto &l : lines) {
        w.Open(S(l[0]));
        w.WriteElement(QStringLiteral("КодСтроки"), QLatin1String(l[1]));
        w.WriteElement(QStringLiteral("СуммаДохода"), pfr700::CountText(hv(QStringLiteral("P") + QLatin1String(l[1]))));
        w.WriteEndTag();
    }
    w.Open(QStringLiteral("ДоляДоходаПоСтатье58"));
    w.WriteElement(QStringLiteral("КодСтроки"), QStringLiteral("363"));
    w.WriteElement(QStringLiteral("ДоляДохода"), share(hv(QStringLiteral("P363"))));
    w.WriteEndTag();
    w.WriteEndTag();
}

// Writes the marked parts of section 3 in ascending order, 3.1 to 3.8. With no mark at all the
// enclosing element is not opened either, so the file gets no empty section.
void DocWriter::section3()
{
    bool any = false;
    for (const char *m : Section3Marks)
        any = any || isMark(h, QLatin1String(m));
    if (!any)
        return;
    w.Open(QStringLiteral("Раздел3РасчетНаПравоПримененияПониженногоТарифа"));
    if (isMark(h, QStringLiteral("R31_P")))
        section31();
    if (isMark(h, QStringLiteral("R32_P"))) {
        w.Open(QStringLiteral("Раздел3_2_ДляОбщественныхОрганизацийИнвалидов"));
        line(h, QStringLiteral("ЧисленностьЧленовОрганизации"), QStringLiteral("321"), 'c');
        line(h, QStringLiteral("ЧисленностьИнвалидов"), QStringLiteral("322"), 'c');
        line(h, QStringLiteral("УдельныйВесЧисленности"), QStringLiteral("323"), 's');
        w.WriteEndTag();
    }
    if (isMark(h, QStringLiteral("R33_P"))) {
        w.Open(QStringLiteral("Раздел3_3_ДляОрганизацийУставныйКапиталСостоитИзВкладовОбщОргИнвалидов"));
        line(h, QStringLiteral("СреднесписочнаяЧисленность"), QStringLiteral("331"), 'c');
        line(h, QStringLiteral("СреднесписочнаяЧисленностьИнвалидов"), QStringLiteral("332"), 'c');
        line(h, QStringLiteral("УдельныйВесЧисленности"), QStringLiteral("333"), 's');
        line(h, QStringLiteral("ФондОплатыТруда"), QStringLiteral("334"), 'a');
        line(h, QStringLiteral("ЗарплатаИнвалидов"), QStringLiteral("335"), 'a');
        line(h, QStringLiteral("УдельныйВесЗарплатыИнвалидов"), QStringLiteral("336"), 's');
        w.WriteEndTag();
    }
    // The table's pair sections are not adjacent in the file: number 0 (3.4 in the 2013 table)
    // stands before 3.5, numbers 1 and 2 (3.7 and 3.8) after 3.6. A form's table must therefore
    // hold at least three, in this order.
    const auto pair = [this](int i) {
        const PairSection &s = y.pairSections.at(i);
        if (isMark(h, QLatin1String(s.mark)))
            pairSection(s);
    };
    pair(0);
    if (isMark(h, QStringLiteral("R35_P")))
        section35();
    if (isMark(h, QStringLiteral("R36_P")))
        section36();
    pair(1);
    pair(2);
    w.WriteEndTag();
}

// Writes the additionally charged contributions by period, then their total. The amounts and their
// number come from the form's table as pairs of field and element, so the same loops serve forms
// with different columns.
void DocWriter::section4()
{
    if (!isMark(h, QStringLiteral("R40_P")))
        return;
    w.Open(QStringLiteral("Раздел4СуммыДоначисленныхСтраховыхВзносов"));
    const auto &amounts = y.section4Amounts;
    // One running sum for each column, all starting at zero; t[i] belongs to amounts[i] in the
    // rows and in the total below.
    QList<Decimal> t(amounts.size());
    int n = 0;
    for (const QVariantMap &r : d.rows4) {
        w.Open(QStringLiteral("СуммаДоначисленныхВзносовЗаПериод"));
        w.WriteElement(QStringLiteral("НомерПП"), QString::number(++n));
        if (y.section4Basis)
            text(QStringLiteral("ОснованиеДляДоначисленияСВ"), str(r, "OSN"));
        text(QStringLiteral("Год"), str(r, "GOD"));
        // The conversion drops a leading zero, so "03" is written as 3. A text that is no number
        // would give 0, which Problems13 refuses as outside 1-12.
        w.WriteElement(QStringLiteral("Месяц"), QString::number(str(r, "MES").trimmed().toInt()));
        // Some forms wrap the amounts of a row in an element of their own. The pointer is null
        // where they do not, and the test that closes the element must match this one.
        if (y.section4Group)
            w.Open(S(y.section4Group));
        for (int i = 0; i < amounts.size(); ++i) {
            const QVariant v = r.value(QLatin1String(amounts[i].first));
            w.WriteElement(S(amounts[i].second), pfr700::MoneyText(v));
            t[i] += dec(v);
        }
        if (y.section4Group)
            w.WriteEndTag();
        w.WriteEndTag();
    }
    w.Open(QStringLiteral("ИтогоДоначислено"));
    for (int i = 0; i < amounts.size(); ++i)
        w.WriteElement(S(amounts[i].second), pfr700::MoneyText(t[i]));
    w.WriteEndTag();
    w.WriteEndTag();
}

// Lists the students with their two documents and sums, then the register entries. All the entries
// share the single line code 501, so the code stands once, before the loop.
void DocWriter::section5()
{
    if (!isMark(h, QStringLiteral("R50_P")))
        return;
    w.Open(QStringLiteral("Раздел5СведенияОВыплатахВпользуОбучающихся"));
    w.WriteElement(QStringLiteral("КоличествоОбучающихся"), QString::number(d.students.size()));
    Decimal t[4];
    int n = 0;
    for (const QVariantMap &r : d.students) {
        w.Open(QStringLiteral("СведенияОбОбучающемся"));
        w.WriteElement(QStringLiteral("НомерПП"), QString::number(++n));
        fio(r, QStringLiteral("ФИО"));
        const char *const docs[][3] = {
            {"DOK1", "DAT1", "ОчленствеВстудОтряде"},
            {"DOK2", "DAT2", "ОбОчномОбучении"},
        };
        // The number and the date of each document are judged separately: a zero or unreadable
        // number and an unset date each drop their own element. The table's last column ends both
        // element names.
        for (const auto &k : docs) {
            const QVariant num = r.value(QLatin1String(k[0])), date = r.value(QLatin1String(k[1]));
            if (!dec(num).isZero())
                w.WriteElement(QStringLiteral("НомерСправки") + S(k[2]), pfr700::CountText(num));
            if (date.toDate().isValid())
                w.WriteElement(QStringLiteral("ДатаВыдачиСправки") + S(k[2]), pfr700::DateText(date.toDate()));
        }
        personSums(r, t);
        w.WriteEndTag();
    }
    totals(QStringLiteral("ИтогоВыплат"), t);
    w.Open(QStringLiteral("СведенияИзРеестраМДОО"));
    w.WriteElement(QStringLiteral("КодСтроки"), QStringLiteral("501"));
    for (const QVariantMap &e : d.entries) {
        w.Open(QStringLiteral("РеквизитыЗаписиВреестре"));
        w.WriteElement(QStringLiteral("ДатаЗаписиВреестре"), pfr700::DateText(e.value(QStringLiteral("DAT")).toDate()));
        text(QStringLiteral("НомерЗаписиВреестре"), str(e, "DOK"));
        w.WriteEndTag();
    }
    w.WriteEndTag();
    w.WriteEndTag();
}

void DocWriter::closing()
{
    WriteClosing(w, h, d.date);
}

// The calls follow the order of the sections in the file. Sections 3, 4 and 5 decide for
// themselves whether they are marked and write nothing otherwise; the title page, sections 1 and 2
// and the closing part are written for each report.
void DocWriter::Document()
{
    w.Open(S(y.document));
    head();
    section1();
    section2();
    section3();
    section4();
    section5();
    closing();
    w.WriteEndTag();
}

} // namespace

namespace {

// An address part is stored as one text with its name and kind together; SplitSocrName takes them
// apart, and each half goes into its own element.
void writeAddressPart(pfr700::Writer &w, const QString &element, const QString &part)
{
    const TNameValues sn = SplitSocrName(part.trimmed());
    w.Open(element);
    w.WriteElement(QStringLiteral("ГеографическоеНазвание"), w.UpperText(sn.value(QStringLiteral("Name"))));
    w.WriteElement(QStringLiteral("Сокращение"), w.UpperText(sn.value(QStringLiteral("Socr"))));
    w.WriteEndTag();
}

} // namespace

// Writes the registration address from its named parts. The type and the postal index are written
// in any case; a region, place or number that is blank leaves no element behind.
void WriteAddress(pfr700::Writer &w, const Address &a, const QHash<QString, QString> &regions)
{
    const auto part = [&a](const char *n) { return a.value(QLatin1String(n)).trimmed(); };
    w.Open(QStringLiteral("АдресРегистрации"));
    w.WriteElement(QStringLiteral("ТипАдреса"), QStringLiteral("РОССИЙСКИЙ"));
    w.WriteElement(QStringLiteral("Индекс"), w.XmlText(part("Ind")));
    w.Open(QStringLiteral("РоссийскийАдрес"));
    // The address holds the region's code, while the file needs its name and kind, so the code is
    // looked up in `regions`, which RegionNames prepares from the same address.
    if (!part("Reg").isEmpty())
        writeAddressPart(w, QStringLiteral("Регион"), regions.value(part("Reg")));
    const char *const places[][2] = {{"Rai", "Район"}, {"Gor", "Город"}, {"Pun", "НаселенныйПункт"}, {"Uli", "Улица"}};
    for (const auto &p : places)
        if (!part(p[0]).isEmpty())
            writeAddressPart(w, S(p[1]), part(p[0]));
    // Part of the address, element and fixed abbreviation. Unlike the places above, the
    // abbreviation is not taken from the stored text.
    const char *const numbers[][3] = {{"Dom", "Дом", "Д"}, {"Kor", "Корпус", "КОРП"}, {"Kva", "Квартира", "КВ"}};
    for (const auto &n : numbers) {
        if (part(n[0]).isEmpty())
            continue;
        w.Open(S(n[1]));
        w.WriteElement(QStringLiteral("Сокращение"), S(n[2]));
        // "12 А" is house 12: the number is the part before the last blank.
        w.WriteElement(QStringLiteral("Номер"), w.UpperText(SplitSocrName(part(n[0])).value(QStringLiteral("Name"))));
        w.WriteEndTag();
    }
    w.WriteEndTag();
    w.WriteEndTag();
}

// Writes who confirms the data and the date of filling. It works from a header row and a date, not
// from an Export13. The patronymic element is written here even when it is blank, unlike in the
// lists of people.
void WriteClosing(pfr700::Writer &w, const QVariantMap &h, const QDate &filled)
{
    const auto text = [&w, &h](const char *element, const char *field) {
        w.WriteElement(S(element), w.XmlText(str(h, field)));
    };
    const auto upper = [&w, &h](const char *element, const char *field) {
        w.WriteElement(S(element), w.UpperText(str(h, field)));
    };
    text("ЛицоПодтверждающееСведения", "OTV");
    w.Open(QStringLiteral("ФИОлицаПодтверждающегоСведения"));
    upper("Фамилия", "FMO");
    upper("Имя", "IMO");
    upper("Отчество", "OTO");
    w.WriteEndTag();
    // Code 2 is a representative: the name of the organisation, if there is one, and the document
    // giving the authority are added. Problems13 demands the document's date UDAT under the same
    // condition.
    if (str(h, "OTV") == QLatin1String("2")) {
        if (!str(h, "ORGO").trimmed().isEmpty())
            text("НаименованиеОрганизацииПредставителя", "ORGO");
        w.Open(QStringLiteral("ДокументПодтверждающийПолномочияПредставителя"));
        upper("НаименованиеУдостоверяющего", "UNAM");
        upper("СерияРимскиеЦифры", "URIM");
        upper("СерияРусскиеБуквы", "URUS");
        w.WriteElement(QStringLiteral("НомерУдостоверяющего"), pfr700::CountText(h.value(QStringLiteral("UDOK"))));
        w.WriteElement(QStringLiteral("ДатаВыдачи"), pfr700::DateText(h.value(QStringLiteral("UDAT")).toDate()));
        upper("КемВыдан", "UKEM");
        w.WriteEndTag();
    }
    w.WriteElement(QStringLiteral("ДатаЗаполнения"), pfr700::DateText(filled));
}

// Looks up just the region this address names, so the result has one entry, or none when the
// address has no region code; WriteAddress then skips the region.
QHash<QString, QString> RegionNames(Database &db, const Address &adr)
{
    QHash<QString, QString> names;
    const QString regCode = adr.value(QStringLiteral("Reg"));
    if (!regCode.isEmpty())
        names.insert(regCode, RegionNameOfCode(db, regCode));
    return names;
}

void AddAddressProblem(TRefusals &out, const Address &adr, const QString &where)
{
    // Tagged as the report's copy of the card's address: forming offers the card's
    // address in its place, or names the card.
    AddAddressRefusal(out, adr, QStringLiteral("ADR"), where);
}

Export13 Load13(Database &db, qint64 nmr)
{
    return Load13(db, nmr, a13::Year2013());
}

// Gathers everything the file needs from the database. Order matters: the tariff rows are
// calculated before CalcHeader, which reads them together with the section 4 rows, and HeaderTexts
// needs the number of rows in every list, so it comes after all of them. The data keeps a pointer
// to `year`, which must outlive it. When no header row is found the header lacks its stored
// fields.
Export13 Load13(Database &db, qint64 nmr, const a13::FormYear &year)
{
    Export13 d;
    d.form = &year;
    d.nmr = nmr;
    // The form's prefix names its own procedures and tables; the letter after it picks the list: A
    // tariffs, B persons of 3.1, C activities, D section 4, E students and F register entries.
    const QString P = year.prefix;
    // The left join keeps the register row even if its period is not found; year and period are
    // then empty, and the period check of Problems13 reports it.
    const QList<QVariantMap> reg =
        ReadReportRows(QStringLiteral("select V.GOD, V.PER, A.KOR, A.PCH, A.DAT from ARSV1 A "
                                      "left join V_PER V on V.NMP = A.NMP where A.NMR = :NMR_"),
                       nmr);
    if (!reg.isEmpty()) {
        const QVariantMap &r = reg.first();
        d.god = r.value(QStringLiteral("GOD")).toString();
        d.per = r.value(QStringLiteral("PER")).toString().trimmed();
        d.kor = r.value(QStringLiteral("KOR")).toInt();
        d.pch = r.value(QStringLiteral("PCH")).toLongLong();
        d.date = r.value(QStringLiteral("DAT")).toDate();
    }
    const QList<QVariantMap> h = ReadReportRows(QStringLiteral("select * from %1_REF(:NMR_)").arg(P), nmr);
    if (!h.isEmpty())
        d.header = h.first();
    d.rpfr = d.header.value(QStringLiteral("RPFR")).toString().trimmed();
    // The loop variable is a copy because the calculated values are merged into it. Where a name
    // occurs on both sides, insert() lets the calculated value replace the stored one.
    for (QVariantMap r : ReadReportRows(QStringLiteral("select * from %1A_SEL(:NMR_)").arg(P), nmr)) {
        QVariantMap out;
        a13::Calc21(r, out);
        r.insert(out);
        d.rows21 << r;
    }
    d.rows4 = ReadReportRows(QStringLiteral("select * from %1D_SEL(:NMR_)").arg(P), nmr);
    // The header's results are collected apart and merged into d.header at the end, after
    // HeaderTexts has added its own to them.
    QVariantMap calc;
    a13::CalcHeader(year, d.header, d.rows21, d.rows4, calc);
    d.activities = ReadReportRows(QStringLiteral("select * from %1C_SEL(:NMR_)").arg(P), nmr);
    for (QVariantMap r : ReadReportRows(QStringLiteral("select * from %1E_SEL(:NMR_)").arg(P), nmr)) {
        QVariantMap out;
        Calc5(r, out);
        r.insert(out);
        d.students << r;
    }
    d.entries = ReadReportRows(QStringLiteral("select * from %1F where NMR = :NMR_ order by DAT, NMF").arg(P), nmr);
    // The persons with their certificates, in the order the list shows them.
    QHash<qint64, int> byKey;
    for (const QVariantMap &r :
         ReadReportRows(QStringLiteral("select * from %1B_SEL(:NMR_)").arg(P), nmr)) {
        Person31 p;
        p.row = r;
        QVariantMap out;
        Calc5(r, out);
        p.row.insert(out);
        // Remembers the person's position and not an address, since the list may move in memory
        // while it grows. The third person read, for instance, is kept under their key as 2.
        byKey.insert(r.value(QStringLiteral("NMB")).toLongLong(), d.persons.size());
        d.persons << p;
    }
    if (year.certificates)
        for (const QVariantMap &c :
             ReadReportRows(QStringLiteral("select c.NMB, c.DAT1, c.DAT2 from A13RSV1BA c join A13RSV1B b on b.NMB = c.NMB "
                                           "where b.NMR = :NMR_ order by c.DAT1, c.NBA"),
                            nmr)) {
            // The certificates come from a separate query, so each is matched to its person by
            // NMB; one whose person is not in the list is passed over. The query's order by issue
            // date is kept for each person.
            const auto it = byKey.constFind(c.value(QStringLiteral("NMB")).toLongLong());
            if (it != byKey.constEnd())
                d.persons[*it].certificates << c;
        }
    a13::Counts counts;
    counts.persons31 = int(d.persons.size());
    counts.activities35 = int(d.activities.size());
    counts.section4 = int(d.rows4.size());
    counts.students = int(d.students.size());
    counts.entries = int(d.entries.size());
    a13::HeaderTexts(year, d.header, counts, calc);
    // Replaces stored header values by calculated ones of the same name. The address is read after
    // this, so it is taken from the final header.
    d.header.insert(calc);
    d.address = Address::Of(d.header.value(QStringLiteral("ADR")));
    d.regions = RegionNames(db, d.address);
    return d;
}

// The single source of the name: Write13 puts it into the file and WriteFile13 gives it to the
// file on disk, so the two agree.
QString FileName13(const Export13 &d)
{
    return pfr700::FileName(d.god, d.rpfr, d.pch);
}

// Writes the whole file to any device. Nothing is checked here: the caller has to run Problems13
// on the same data first.
void Write13(QIODevice &out, const Export13 &d)
{
    pfr700::FrameOptions o;
    o.singleRequest = true;
    Writer w(out, o);
    w.Begin(FileName13(d));
    DocWriter(w, d).Document();
    w.End();
}

namespace {

// The whole text must match. The group is needed because some patterns have alternatives: without
// it "\d{10}|\d{12}" would have the start bound to the first and the end to the second, and eleven
// digits would pass as ten digits with something after them.
bool matches(const char *pattern, const QString &s)
{
    return QRegularExpression(QStringLiteral("^(?:%1)$").arg(QLatin1String(pattern))).match(s).hasMatch();
}

} // namespace

// Every text value of the rows that reaches the file: a character Windows-1251
// lacks is named with its field; a null that would be written as text is refused.
void AddTextProblems(TRefusals &out, const QVariantMap &row, const QString &where)
{
    // Values of other types are passed over, since numbers and dates have no characters to lose.
    // Each field is reported at most once, with its first unmappable character.
    for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
        if (it.value().typeId() != QMetaType::QString)
            continue;
        const QString s = it.value().toString();
        const int bad = Cp1251::firstUnmappable(s);
        if (bad >= 0)
            out.Add(QStringLiteral("знак \"%1\" в поле %2 не записывается в кодировке Windows-1251")
                        .arg(s.mid(bad, 1), it.key()),
                    where);
    }
}

// Collects all the reasons to refuse, not just the first, so that the user can mend them together.
// A refusal about a value copied from a card carries the card's field name as its last argument.
// The conditions mirror those of DocWriter: a rule about an optional section or a form's layout
// has to change in both.
TRefusals Problems13(const Export13 &d, CheckStage stage)
{
    const bool writing = stage == CheckStage::Writing;
    const QVariantMap &h = d.header;
    const a13::FormYear &form = formOf(d);
    const QString tariffs = QString::fromUtf8(form.xml->tariffSection);
    TRefusals out;
    const QString calc = QStringLiteral("Расчет");
    // Without a header each check below would complain about an empty field, so the one real
    // reason is given alone.
    if (h.isEmpty()) {
        out.Add(QStringLiteral("отчет не найден"), calc);
        return out;
    }
    if (!QStringList{QStringLiteral("3"), QStringLiteral("6"), QStringLiteral("9"), QStringLiteral("12")}.contains(d.per))
        out.Add(QStringLiteral("код отчетного периода \"%1\" неверен (нужно 3, 6, 9 или 12)").arg(d.per), calc);
    if (!matches("\\d{3}-\\d{3}-\\d{6}", d.rpfr))
        out.Add(QStringLiteral("регистрационный номер в ПФР \"%1\" неверен (нужно 999-999-999999)").arg(d.rpfr), calc,
                QStringLiteral("RPFR"));
    // The pack number and the page count are set by the forming itself. Before forming they are
    // not there yet, so these two checks apply to writing alone.
    if (writing && (d.pch < 1 || d.pch > 99999))
        out.Add(QStringLiteral("номер пачки %1 вне 1-99999").arg(d.pch), calc);
    if (writing && dec(h.value(QStringLiteral("ST1"))).isZero())
        out.Add(QStringLiteral("не указано количество страниц"), calc);
    AddAddressProblem(out, d.address, calc);
    if (d.rows21.isEmpty())
        out.Add(QStringLiteral("нет ни одного тарифа"), tariffs);
    const bool ul = str(h, "LIC") == QLatin1String("ul");
    const QString inn = str(h, "INN").trimmed(), kpp = str(h, "KPP").trimmed(), ogrn = str(h, "OGRN").trimmed(),
                  okato = str(h, "OKATO").trimmed();
    // Besides 10 or 12 digits, ten digits filled up to twelve places with "--" are accepted. The
    // OGRN of an organisation below allows the same filling after 13 digits.
    if (!matches("\\d{10}|\\d{12}|\\d{10}--", inn))
        out.Add(QStringLiteral("ИНН \"%1\" неверен (нужно 10 или 12 цифр)").arg(inn), calc, QStringLiteral("INN"));
    if (ul && !kpp.isEmpty() && !matches("\\d{9}", kpp))
        out.Add(QStringLiteral("КПП \"%1\" неверен (нужно 9 цифр)").arg(kpp), calc, QStringLiteral("KPP"));
    if (!ogrn.isEmpty() && !matches(ul ? "\\d{13}|\\d{15}|\\d{13}--" : "\\d{15}", ogrn))
        out.Add(QStringLiteral("ОГРН \"%1\" неверен (нужно %2 цифр)").arg(ogrn, ul ? QStringLiteral("13") : QStringLiteral("15")),
                calc, QStringLiteral("OGRN"));
    if (!okato.isEmpty() && !matches("\\d{1,11}", okato))
        out.Add(QStringLiteral("код по ОКАТО \"%1\" неверен (до 11 цифр)").arg(okato), calc, QStringLiteral("OKATO"));
    const QString okved = str(h, "OKVED");
    // Two digits, then up to two groups of one or two: "72", "72.2" and "72.20.11" pass, and so
    // does "72.20.", whose last point is cut first. A code not entered is allowed here, but not in
    // the activities of section 3.5.
    if (okved.trimmed() != QLatin1String(".  .") && !okved.trimmed().isEmpty()
        && !matches("\\d{2}(\\.\\d{1,2}(\\.\\d{1,2})?)?", okvedText(okved)))
        out.Add(QStringLiteral("код по ОКВЭД \"%1\" неверен (нужно 99.99.99)").arg(okved), calc, QStringLiteral("OKVED"));
    // The header's ORG_P is reported under the card's name ORG, as TLF_P is under TLF below. For a
    // person the field named is the first one missing: the surname, or the first name if the
    // surname is there.
    if (ul ? str(h, "ORG_P").trimmed().isEmpty()
           : (str(h, "FML").trimmed().isEmpty() || str(h, "IML").trimmed().isEmpty()))
        out.Add(QStringLiteral("не указано наименование плательщика"), calc,
                ul ? QStringLiteral("ORG") : str(h, "FML").trimmed().isEmpty() ? QStringLiteral("FML") : QStringLiteral("IML"));
    if (str(h, "TLF_P").trimmed().size() > 40)
        out.Add(QStringLiteral("телефон длиннее 40 знаков"), calc, QStringLiteral("TLF"));
    if (str(h, "FMO").trimmed().isEmpty() || str(h, "IMO").trimmed().isEmpty())
        out.Add(QStringLiteral("не указаны фамилия и имя подтверждающего сведения"), calc,
                str(h, "FMO").trimmed().isEmpty() ? QStringLiteral("FMO") : QStringLiteral("IMO"));
    if (!QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}.contains(str(h, "OTV")))
        out.Add(QStringLiteral("не указано, кто подтверждает сведения"), calc, QStringLiteral("OTV"));
    if (str(h, "OTV") == QLatin1String("2") && !h.value(QStringLiteral("UDAT")).toDate().isValid())
        out.Add(QStringLiteral("не указана дата выдачи документа представителя"), calc);

    // Follows the two ways of section31(): forms with a certificate table need at least one
    // certificate for each person, the others an issue date in the person's row.
    for (const Person31 &p : d.persons) {
        const QString who = QStringLiteral("Раздел 3.1, %1 %2").arg(str(p.row, "FM").trimmed(), str(p.row, "IM").trimmed());
        if (form.certificates && p.certificates.isEmpty())
            out.Add(QStringLiteral("нет справки об инвалидности"), who);
        if (!form.certificates && !p.row.value(QStringLiteral("DAT1")).toDate().isValid())
            out.Add(QStringLiteral("не указана дата выдачи справки"), who);
    }
    // Mark, date field without its suffix, and section number. With "P345" and the form's date
    // suffix this is the very field that pairSection() writes for the entry; P351 is the one
    // section35() writes.
    const char *const registers[][3] = {{"R34_P", "P345", "3.4"}, {"R35_P", "P351", "3.5"}, {"R38_P", "P385", "3.8"}};
    for (const auto &r : registers)
        if (isMark(h, QLatin1String(r[0])) && !h.value(QLatin1String(r[1]) + form.registerDate).toDate().isValid())
            out.Add(QStringLiteral("не указана дата записи в реестре"), QStringLiteral("Раздел ") + QLatin1String(r[2]));
    if (isMark(h, QStringLiteral("R35_P")) && d.activities.isEmpty())
        out.Add(QStringLiteral("нет видов деятельности"), QStringLiteral("Раздел 3.5"));
    for (const QVariantMap &r : d.activities)
        if (!matches("\\d{2}(\\.\\d{1,2}(\\.\\d{1,2})?)?", okvedText(str(r, "OKVED").trimmed())))
            out.Add(QStringLiteral("код по ОКВЭД \"%1\" неверен").arg(str(r, "OKVED")), QStringLiteral("Раздел 3.5"));
    // A year or month that is blank or no number converts to 0 and so fails the range test, which
    // is why no separate test for blank is needed. The basis is checked just for forms that write
    // it.
    for (const QVariantMap &r : d.rows4) {
        const int god = str(r, "GOD").trimmed().toInt();
        if (god < 2010)
            out.Add(QStringLiteral("год \"%1\" пуст или раньше 2010").arg(str(r, "GOD").trimmed()), QStringLiteral("Раздел 4"));
        const int mes = str(r, "MES").trimmed().toInt();
        if (mes < 1 || mes > 12)
            out.Add(QStringLiteral("месяц \"%1\" вне 1-12").arg(str(r, "MES").trimmed()), QStringLiteral("Раздел 4"));
        if (form.xml->section4Basis && !QStringList{QStringLiteral("1"), QStringLiteral("2")}.contains(str(r, "OSN").trimmed()))
            out.Add(QStringLiteral("основание \"%1\" неверно (1 или 2)").arg(str(r, "OSN")), QStringLiteral("Раздел 4"));
    }
    // Students and register entries need each other: either list without the other is refused, and
    // both empty is accepted.
    if (!d.students.isEmpty() && d.entries.isEmpty())
        out.Add(QStringLiteral("нет записи в реестре МДОО"), QStringLiteral("Раздел 5"));
    if (d.students.isEmpty() && !d.entries.isEmpty())
        out.Add(QStringLiteral("нет обучающихся"), QStringLiteral("Раздел 5"));

    // Values written as their own text: a null would read as a text.
    const QStringList asText{QStringLiteral("OTV"), QStringLiteral("OKVED"), QStringLiteral("LIC"), QStringLiteral("ORGO")};
    // A column missing from the header counts as null as well, so a query that stops returning one
    // of these fields is noticed here.
    for (const QString &f : asText)
        if (h.value(f).isNull())
            out.Add(QStringLiteral("поле %1 пусто (null)").arg(f), calc);
    for (const QVariantMap &r : d.rows21)
        if (r.value(QStringLiteral("TAR")).isNull())
            out.Add(QStringLiteral("поле TAR пусто (null)"), tariffs);
    for (const QVariantMap &r : d.entries)
        if (r.value(QStringLiteral("DOK")).isNull())
            out.Add(QStringLiteral("поле DOK пусто (null)"), QStringLiteral("Раздел 5"));

    AddTextProblems(out, h, calc);
    for (const QVariantMap &r : d.rows21)
        AddTextProblems(out, r, tariffs);
    for (const Person31 &p : d.persons)
        AddTextProblems(out, p.row, QStringLiteral("Раздел 3.1"));
    for (const QVariantMap &r : d.activities)
        AddTextProblems(out, r, QStringLiteral("Раздел 3.5"));
    for (const QVariantMap &r : d.students)
        AddTextProblems(out, r, QStringLiteral("Раздел 5"));
    for (const QVariantMap &r : d.entries)
        AddTextProblems(out, r, QStringLiteral("Раздел 5"));
    return out;
}

// Checks a report before it is formed, with the given copies put into the loaded data. They go in
// after the load, so that the checks judge the values forming will use and not those stored so
// far.
TRefusals FormingProblems13(Database &db, qint64 nmr, const a13::FormYear &year, const QVariantHash &copies)
{
    Export13 d = Load13(db, nmr, year);
    PutCopies(db, d, copies);
    return Problems13(d, CheckStage::Forming);
}

// The name for the dialog's label, found without loading the whole report: the PFR number comes
// from the form's table, the year and the pack number from the current row of qARSV1, which must
// stand on the report. The table name becomes part of the query text, as it cannot be a parameter,
// so it has to come from the program's own form tables.
QString CurrentFileStem(const QString &reportTable)
{
    ::DataSet *reg = ARSV1_dm->qARSV1;
    const QString rpfr = zr_dm->db
                             .selectValue(QStringLiteral("select RPFR from %1 where NMR = :NMR_").arg(reportTable),
                                          {{QStringLiteral("NMR_"), reg->value(QStringLiteral("NMR"))}})
                             .toString()
                             .trimmed();
    // Without ".xml": the label adds it.
    return pfr700::FileName(reg->fieldByName(QStringLiteral("GOD"))->asString().trimmed(), rpfr,
                            reg->value(QStringLiteral("PCH")).toLongLong())
        .chopped(4);
}

// Writes the file under its own name in `folder` and returns the full path. Like Write13, it
// expects data that has already been checked.
QString WriteFile13(const QString &folder, const Export13 &d)
{
    const QString path = QDir(folder).filePath(FileName13(d));
    WriteFileWhole(path, [&d](QIODevice &out) { Write13(out, d); });
    return path;
}

} // namespace rsv1::a13xml

// --- the dialog ---------------------------------------------------------------------

TRsv1File_exp::TRsv1File_exp(const QString &reportTable, QWidget *parent) : TExport_bk(parent), m_table(reportTable)
{
    setObjectName(reportTable + QStringLiteral("_exp"));
    resize(394, 199 + 40);
    eEOtchDir->setGeometry(8, 24, 366, 40);
    lName->setText(QStringLiteral("Имя файла:"));
    lFileName->setGeometry(8, 94, 366, 43);
}

::DataSet *TRsv1File_exp::ReportRow()
{
    return nullptr;   // the dialog changes no row
}

QString TRsv1File_exp::ReportFileName()
{
    return rsv1::a13xml::CurrentFileStem(m_table);
}

// Loads the report afresh and checks it, so changes made since the dialog was opened are seen.
// LoadedFileName() and Write() work on what is loaded here, so this has to run before them.
TRefusals TRsv1File_exp::RefusalsBeforeWriting()
{
    {
        // The inner block ends the wait cursor as soon as the data is loaded, before the checks
        // begin.
        WaitCursorScope wait;
        Load(ARSV1_dm->qARSV1->value(QStringLiteral("NMR")).toLongLong());
    }
    TRefusals out = Problems();
    // Adds the refusals that concern the pack number, which depend on the database and not just on
    // the loaded report.
    packnumbers::AddExportRefusals(out, zr_dm->db, ARSV1_dm->qARSV1->value(QStringLiteral("NMR")).toLongLong());
    return out;
}

// Asks about the name made from the loaded data and not the one on the label, so the question is
// about the file that will really be written.
bool TRsv1File_exp::ConfirmReplace(const QString &folder)
{
    return AskReplace(folder, {LoadedFileName()});
}

// The refusals have been collected before this point, so there are none left to return after the
// writing.
TRefusals TRsv1File_exp::WriteFile(const QString &folder)
{
    Write(folder);
    return {};
}

QString TRsv1File_exp::RefusalHeadline() const
{
    return QStringLiteral("Файл не создан: данные не пройдут проверку ПФР");
}

TA13RSV1_exp::TA13RSV1_exp(QWidget *parent) : TA13RSV1_exp(rsv1::a13::Year2013(), parent) {}

// The form's table name goes to the base dialog for its label and object name, while the form
// itself is kept for Load().
TA13RSV1_exp::TA13RSV1_exp(const rsv1::a13::FormYear &year, QWidget *parent)
    : TRsv1File_exp(year.table(), parent), Year(year)
{
}

// Replaces the previous data as a whole. Problems(), LoadedFileName() and Write() read m_data, so
// the checks, the name and the file belong to one and the same state of the report.
void TA13RSV1_exp::Load(qint64 nmr)
{
    m_data = rsv1::a13xml::Load13(zr_dm->db, nmr, Year);
}

TRefusals TA13RSV1_exp::Problems() const
{
    return rsv1::a13xml::Problems13(m_data);
}

QString TA13RSV1_exp::LoadedFileName() const
{
    return rsv1::a13xml::FileName13(m_data);
}

void TA13RSV1_exp::Write(const QString &folder) const
{
    rsv1::a13xml::WriteFile13(folder, m_data);
}

// Opens the dialog of the 2013 form. The report is not passed in: the dialog takes its number from
// the current row of qARSV1, which must stand on it before the call.
void ShowA13Rsv1Export(QWidget *control)
{
    TA13RSV1_exp *bk = nullptr;
    ShowBook(bk, 0, control, nullptr);
}
