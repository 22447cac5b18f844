/*
 * Turns one stored 2010-form report into its pension fund file. Load10 gathers the register row,
 * header, tariff rows and section 4.1 persons into an Export10, merging calculated values over
 * stored ones. Problems10 judges that snapshot, and Write10 streams it through a DocWriter10,
 * which emits the sections in a fixed order. The writing code tests nothing for validity, so
 * callers run Problems10 first and write only when it has no refusals. The dialog class at the end
 * keeps one Export10 in m_data, so its check, file name and output all come from the same load.
 */
#include "rsv1/a10/a10rsv1_exp.h"

#include "core/pfr700/pfr700.h"
#include "core/zr_dm.h"
#include "core/zrforms.h"
#include "core/zrfuncs.h"
#include "platform/db/database.h"
#include "rsv1/a10/a10rsv1_calc.h"
#include "rsv1/a13/a13rsv1_exp.h"
#include "rsv1/a14/a14rsv1_dm.h"
#include "rsv1/a14/a14rsv1_xml.h"
#include "rsv1/arsv1_dm.h"

#include <QDir>
#include <QRegularExpression>

namespace rsv1::a10xml {

// The extern declaration in the header gives this constant external linkage; a const pointer at
// namespace scope would otherwise be local to its source file.
const char *const Document = "РАСЧЕТ_ПО_СТРАХОВЫМ_ВЗНОСАМ_НА_ОПС_И_ОМС_ПЛАТЕЛЬЩИКАМИ_ПРОИЗВОДЯЩИМИ_ВЫПЛАТЫ_ФЛ";

namespace {

using pfr700::Writer;

// Element names are Cyrillic literals, so they must be decoded as UTF-8. QLatin1String, used
// elsewhere for field names and codes, would turn each Cyrillic letter into two wrong characters.
QString u8(const char *s)
{
    return QString::fromUtf8(s);
}

// A column absent from the map gives an invalid QVariant and so an empty string; callers can't
// tell a missing column from an empty one. The name must be plain ASCII.
QString field(const QVariantMap &m, const char *name)
{
    return m.value(QLatin1String(name)).toString();
}

// A value that doesn't convert to a Decimal counts as zero, so an unfilled field never makes a
// section 4 table appear and an unfilled page count is refused like 0.
bool isZero(const QVariant &v)
{
    const std::optional<Decimal> d = Decimal::fromVariant(v);
    return !d || d->isZero();
}

// A line of sections 2 and 3: its element, the stem of its fields (and its code in
// section 2), its code in the section 3 table of disabled employees (stem + 100) and
// in that of the imputed-income activity (0: that table has no such line).
struct TariffLine {
    const char *element;
    int stem, envd;
};

// The order here is the order of the elements in the file, for section 2 and both tables of
// section 3. The fields read depend on the stem alone, so a new line needs the columns P<stem>G,
// M1, M2 and M3 in the rows of all the tables that show it.
const TariffLine Payments[] = {
    {"ВыплатыИвознаграждения_Всего", 200, 350},
    {"ВыплатыИвознаграждения_1966старше", 201, 351},
    {"ВыплатыИвознаграждения_1967моложе", 202, 352},
    {"НеПодлежащиеОбложениюПоЧ1Ч2Ст9_Всего", 210, 360},
    {"НеПодлежащиеОбложениюПоЧ1Ч2Ст9_1966старше", 211, 361},
    {"НеПодлежащиеОбложениюПоЧ1Ч2Ст9_1967моложе", 212, 362},
    {"НеПодлежащиеОбложениюПоП1Ч3Ст9_1966старше", 214, 0},
    {"НеПодлежащиеОбложениюПоП1Ч3Ст9_1967моложе", 215, 0},
    {"НеПодлежащиеОбложениюПоСт8_Всего", 216, 363},
    {"НеПодлежащиеОбложениюПоСт8_1966старше", 217, 364},
    {"НеПодлежащиеОбложениюПоСт8_1967моложе", 218, 365},
    {"БазаДляНачисленияСтраховыхВзносовНаОПС_1966старше", 220, 370},
    {"БазаДляНачисленияСтраховыхВзносовНаОПС_1967моложе", 221, 371},
    {"БазаДляНачисленияСтраховыхВзносовНаОМС", 230, 380},
};

const TariffLine Contributions[] = {
    {"НачисленоНаОПСстраховая", 241, 391},
    {"НачисленоНаОПСнакопительная", 242, 392},
    {"НачисленоФФОМС", 243, 393},
    {"НачисленоТФОМС", 244, 394},
};

// Chooses only the printed line code and, through a zero code, which lines are left out. It has no
// effect on the field names.
enum class Group { Tariff, Disabled, Envd };

// Section 1: a block's element, its parent (null: directly in section 1), its code.
struct Section1Line {
    const char *element, *parent;
    int code;
};

// Rows with the same parent must stay next to each other: section1() opens a parent once per
// unbroken run, so a stray row between them would split the group into two elements. Block names
// repeat under the two parents (ПоследниеТриМесяца1 is both 111 and 141), and only the parent and
// the code tell them apart.
const Section1Line Section1[] = {
    {"ОстатокЗадолженностиНаНачалоРасчетногоПериода", nullptr, 100},
    {"ВсегоСначалаРасчетногоПериода", "НачисленоСначалаРасчетногоПериода", 110},
    {"ПоследниеТриМесяца1", "НачисленоСначалаРасчетногоПериода", 111},
    {"ПоследниеТриМесяца2", "НачисленоСначалаРасчетногоПериода", 112},
    {"ПоследниеТриМесяца3", "НачисленоСначалаРасчетногоПериода", 113},
    {"ПоследниеТриМесяцаИтого", "НачисленоСначалаРасчетногоПериода", 114},
    {"ДоначисленоСначалаРасчетногоПериода", nullptr, 120},
    {"ВсегоКуплате", nullptr, 130},
    {"ВсегоСначалаРасчетногоПериода", "УплаченоСначалаРасчетногоПериода", 140},
    {"ПоследниеТриМесяца1", "УплаченоСначалаРасчетногоПериода", 141},
    {"ПоследниеТриМесяца2", "УплаченоСначалаРасчетногоПериода", 142},
    {"ПоследниеТриМесяца3", "УплаченоСначалаРасчетногоПериода", 143},
    {"ПоследниеТриМесяцаИтого", "УплаченоСначалаРасчетногоПериода", 144},
    {"ОстатокЗадолженностиНаКонецРасчетногоПериода", nullptr, 150},
};

// GM and SumElements are parallel: index i pairs a field suffix with its element, so G goes with
// the total since the start of the period and M1 to M3 with the three months. Change both
// together.
const char *const GM[] = {"G", "M1", "M2", "M3"};
const char *const SumElements[] = {"СуммаВсегоСначалаРасчетногоПериода", "СуммаПоследние1месяц", "СуммаПоследние2месяц",
                                   "СуммаПоследние3месяц"};

// The OKVED code as written: every blank dropped, then one trailing point.
QString okvedText(const QString &okved)
{
    // "51. 1 ." becomes "51.1." and then "51.1". Just one point is cut, so "51.." leaves "51.",
    // which the pattern in Problems10 refuses.
    QString s = okved;
    s.remove(QLatin1Char(' '));
    return s.endsWith(QLatin1Char('.')) ? s.chopped(1) : s;
}

// Whether section 4.2 has a figure, 4.3 anything at all, 4.4 an income.
bool Has42(const QVariantMap &h)
{
    for (int line = 421; line <= 429; ++line)
        for (const char *c : GM)
            if (!isZero(h.value(QStringLiteral("P%1%2").arg(line).arg(QLatin1String(c)))))
                return true;
    return false;
}

bool Has43(const QVariantMap &h)
{
    // P43D is tested apart because it is a date, which isZero can't judge. A valid date alone
    // makes the table appear; any figure without the date does too, and Problems10 then refuses
    // the report.
    for (const char *f : {"P430", "P431", "P432", "P433", "P43N"})
        if (!isZero(h.value(QLatin1String(f))))
            return true;
    return h.value(QStringLiteral("P43D")).toDate().isValid();
}

bool Has44(const QVariantMap &h)
{
    // The share P437 isn't consulted: with both incomes at zero the table is left out even if a
    // share is stored.
    return !isZero(h.value(QStringLiteral("P435"))) || !isZero(h.value(QStringLiteral("P436")));
}

// Keeps references to the writer and the report, not copies, so both must outlive it. Write10
// creates it as a temporary for a single Document() call.
class DocWriter10 {
public:
    DocWriter10(Writer &w, const Export10 &d) : w(w), d(d), h(d.header) {}
    void Document();

private:
    Writer &w;
    const Export10 &d;
    const QVariantMap &h;

    QVariant hv(const QString &f) const { return h.value(f); }
    void text(const QString &name, const QString &value) { w.WriteElement(name, w.XmlText(value)); }
    void upper(const QString &name, const QString &value) { w.WriteElement(name, w.UpperText(value)); }
    // Whole roubles and counts: plain digits, a minus when below 0.
    void whole(const QString &name, const QVariant &v) { w.WriteElement(name, pfr700::CountText(v)); }

    // `КодСтроки` and `РасчетСумм` of the four fields stem + G, M1, M2, M3.
    void sumBlock(const QVariantMap &row, const QString &element, int code, int stem)
    {
        w.Open(element);
        w.WriteElement(QStringLiteral("КодСтроки"), QString::number(code));
        w.Open(QStringLiteral("РасчетСумм"));
        for (int i = 0; i < 4; ++i)
            whole(u8(SumElements[i]), row.value(QStringLiteral("P%1%2").arg(stem).arg(QLatin1String(GM[i]))));
        w.WriteEndTag();
        w.WriteEndTag();
    }
    void tariffLines(const QVariantMap &row, const QString &element, const TariffLine *lines, int count, Group g)
    {
        w.Open(element);
        for (int i = 0; i < count; ++i) {
            const TariffLine &l = lines[i];
            // Stem 200 prints as 200, 300 or 350 by group. The third code can't be computed by
            // adding a constant, since 200 gives 350 but 216 gives 363, which is why the table
            // stores it.
            const int code = g == Group::Tariff ? l.stem : g == Group::Disabled ? l.stem + 100 : l.envd;
            if (code)
                sumBlock(row, u8(l.element), code, l.stem);
        }
        w.WriteEndTag();
    }
    // The same four amount elements as in sumBlock, but with no line code and with field names
    // given by the caller, for rows whose columns don't follow the P<stem> pattern. The caller
    // opens and closes the surrounding element.
    void sums(const QVariantMap &r, const char *const fields[4])
    {
        for (int i = 0; i < 4; ++i)
            w.WriteElement(u8(SumElements[i]), pfr700::CountText(r.value(QLatin1String(fields[i]))));
    }

    void head();
    void section1();
    void section2();
    void section3();
    void section4();
    void persons41();
    void shares42();
    void income43();
    void income44();
    void section5();
    void closing();
};

void DocWriter10::head()
{
    // Constant because Write10 puts exactly one document into the pack.
    w.WriteElement(QStringLiteral("НомерВпачке"), QStringLiteral("1"));
    text(QStringLiteral("РегистрационныйНомерПФР"), d.rpfr);
    // Padded with zeros to three digits: correction 2 is written as 002 and an original report as
    // 000.
    w.WriteElement(QStringLiteral("НомерКорректировки"), QStringLiteral("%1").arg(d.kor, 3, 10, QLatin1Char('0')));
    text(QStringLiteral("КодОтчетногоПериода"), d.per);
    text(QStringLiteral("КалендарныйГод"), d.god);
    upper(QStringLiteral("НаименованиеОрганизации"), field(h, "ORG_P"));
    // A number made only of blanks counts as absent here, and the element is then left out
    // altogether.
    if (!field(h, "RFMS").trimmed().isEmpty())
        text(QStringLiteral("РегистрационныйНомерТФОМС"), field(h, "RFMS"));
    // The codes are split into two tables only to keep the element order: КодПоОКВЭД stands
    // between them and needs okvedText() first.
    const char *const codes[][2] = {{"ИНН", "INN"}, {"КПП", "KPP"}, {"ОГРН", "OGRN"}, {"КодПоОКАТО", "OKATO"}};
    for (const auto &c : codes)
        text(u8(c[0]), field(h, c[1]));
    text(QStringLiteral("КодПоОКВЭД"), okvedText(field(h, "OKVED")));
    const char *const more[][2] = {{"КодПоОКПО", "OKPO"}, {"КодПоОКОПФ", "OKOPF"}, {"КодПоОКФС", "OKFS"}, {"Телефон", "TLF"}};
    for (const auto &c : more)
        text(u8(c[0]), field(h, c[1]));
    // Region names come from d.regions, which Load10 has already looked up, so writing needs no
    // database.
    rsv1::a13xml::WriteAddress(w, d.address, d.regions);
    whole(QStringLiteral("КоличествоЗЛ"), hv(QStringLiteral("KL1")));
    whole(QStringLiteral("СреднесписочнаяЧисленность"), hv(QStringLiteral("KL2")));
    text(QStringLiteral("КодУстановленногоТарифа"), field(h, "TAR"));
    whole(QStringLiteral("КоличествоСтраниц"), hv(QStringLiteral("ST1")));
    whole(QStringLiteral("КоличествоЛистовПриложения"), hv(QStringLiteral("ST2")));
}

void DocWriter10::section1()
{
    w.Open(QStringLiteral("РасчетПоНачисленнымИуплаченнымСтраховымВзносам"));
    // The parent element now open, or null when blocks go directly into section 1.
    const char *open = nullptr;
    for (const Section1Line &l : Section1) {
        // Closes the group when the next row has another parent or none. Row 110 opens
        // НачисленоСначалаРасчетногоПериода, 111 to 114 stay inside it, and 120, having no parent,
        // closes it before its own block is opened. The names are compared by text because equal
        // literals need not share one address.
        if (open && (!l.parent || qstrcmp(open, l.parent) != 0)) {
            w.WriteEndTag();
            open = nullptr;
        }
        if (l.parent && !open) {
            w.Open(u8(l.parent));
            open = l.parent;
        }
        w.Open(u8(l.element));
        w.WriteElement(QStringLiteral("КодСтроки"), QString::number(l.code));
        // Suffixes of the fund columns: row 110 reads P110ST, P110NK, P110FM and P110TM, in this
        // order.
        const char *const columns[][2] = {{"ST", "ОПСстраховаяЧасть"}, {"NK", "ОПСнакопительнаяЧасть"},
                                          {"FM", "СтраховыеВзносыФФОМС"}, {"TM", "СтраховыеВзносыТФОМС"}};
        for (const auto &c : columns)
            whole(u8(c[1]), hv(QStringLiteral("P%1%2").arg(l.code).arg(QLatin1String(c[0]))));
        w.WriteEndTag();
    }
    // Ends a group that runs to the end of the table. The last row, 150, has no parent, so nothing
    // is open here now; the test keeps the tags balanced if a row with a parent is ever put last.
    if (open)
        w.WriteEndTag();
    w.WriteEndTag();
}

void DocWriter10::section2()
{
    // Each stored tariff gets a whole block of its own, in the order the rows were loaded, with
    // payments and contributions taken from the same row.
    for (const QVariantMap &r : d.rows2) {
        w.Open(QStringLiteral("РасчетСтраховыхВзносовПоУстановленномуТарифу"));
        text(QStringLiteral("КодТарифа"), field(r, "TAR"));
        tariffLines(r, QStringLiteral("РасчетПоТарифу"), Payments, int(std::size(Payments)), Group::Tariff);
        tariffLines(r, QStringLiteral("НачисленоСтраховыхВзносовПоТарифу"), Contributions, int(std::size(Contributions)),
                    Group::Tariff);
        w.WriteEndTag();
    }
}

void DocWriter10::section3()
{
    // The outer element is written even when both row lists are empty; only the tables inside
    // depend on their rows.
    w.Open(QStringLiteral("РасчетСтраховыхВзносовПоПониженномуТарифу"));
    // Each table's one row (made with the report); its tariff code is not written.
    if (!d.rows31.isEmpty()) {
        tariffLines(d.rows31.first(), QStringLiteral("РасчетПоВыплатамРаботникамИнвалидам"), Payments,
                    int(std::size(Payments)), Group::Disabled);
        tariffLines(d.rows31.first(), QStringLiteral("НачисленоСтраховыхВзносовВпользуРаботниковИнвалидов"),
                    Contributions, int(std::size(Contributions)), Group::Disabled);
    }
    if (!d.rows32.isEmpty()) {
        tariffLines(d.rows32.first(), QStringLiteral("РасчетПоВыплатамРаботникамЕНВД"), Payments,
                    int(std::size(Payments)), Group::Envd);
        tariffLines(d.rows32.first(), QStringLiteral("НачисленоСтраховыхВзносовВпользуРаботниковЕНВД"), Contributions,
                    int(std::size(Contributions)), Group::Envd);
    }
    w.WriteEndTag();
}

void DocWriter10::persons41()
{
    w.Open(QStringLiteral("СведенияДляПримененияПониженногоТарифа"));
    // Taken from the list itself, so it always agrees with the number of person blocks that
    // follow.
    w.WriteElement(QStringLiteral("КоличествоРаботниковИнвалидов"), QString::number(d.persons.size()));
    static const char *const personSums[] = {"SMG", "SUM1", "SUM2", "SUM3"};
    // Summed as Decimal rather than floating point, so that adding many amounts brings in no
    // binary rounding.
    Decimal total[4];
    int n = 0;
    for (const QVariantMap &p : d.persons) {
        w.Open(QStringLiteral("СведенияОработникеИнвалиде"));
        w.WriteElement(QStringLiteral("НомерПП"), QString::number(++n));
        w.Open(QStringLiteral("ФИО"));
        upper(QStringLiteral("Фамилия"), field(p, "FM"));
        upper(QStringLiteral("Имя"), field(p, "IM"));
        upper(QStringLiteral("Отчество"), field(p, "OT"));
        w.WriteEndTag();
        w.WriteElement(QStringLiteral("ДатаВыдачиСправки"), pfr700::DateText(p.value(QStringLiteral("DAT1")).toDate()));
        w.WriteElement(QStringLiteral("ДатаОкончанияДействия"), pfr700::DateText(p.value(QStringLiteral("DAT2")).toDate()));
        w.Open(QStringLiteral("СуммыВыплатИвознаграждений"));
        sums(p, personSums);
        w.WriteEndTag();
        // An amount that doesn't convert adds zero to the total instead of stopping the export.
        for (int i = 0; i < 4; ++i)
            total[i] += Decimal::fromVariant(p.value(QLatin1String(personSums[i]))).value_or(Decimal());
        w.WriteEndTag();
    }
    w.Open(QStringLiteral("ИтогоВыплат"));
    // The totals go into a map under the same four keys as a person's row, so sums() can write
    // them exactly as it writes a person.
    QVariantMap totals;
    for (int i = 0; i < 4; ++i)
        totals.insert(QLatin1String(personSums[i]), total[i].toVariant());
    sums(totals, personSums);
    w.WriteEndTag();
    w.WriteEndTag();
}

void DocWriter10::shares42()
{
    w.Open(QStringLiteral("РасчетСоответствияУсловийНаПравоПримененияПониженногоТарифаПоСтатьям57и58"));
    // Kind 'c' is a count row, 's' a share row and 'a' four amounts. In this section the line code
    // is also the number in the field names, so sumBlock gets it twice. Kind 'a' must return
    // before the Open below, because sumBlock opens the element itself and it would otherwise be
    // nested in a second one.
    const auto line = [this](const char *element, int code, char kind) {
        if (kind == 'a') {
            sumBlock(h, u8(element), code, code);
            return;
        }
        w.Open(u8(element));
        if (kind == 'c')
            rsv1xml::WriteCountRow(w, h, QString::number(code), QStringLiteral("P%1").arg(code));
        else
            rsv1xml::WriteShareRow(w, h, QString::number(code));
        w.WriteEndTag();
    };
    w.Open(QStringLiteral("ДляОбщественныхОрганизацийИнвалидов"));
    line("ЧисленностьЧленовОрганизации", 421, 'c');
    line("ЧисленностьИнвалидов", 422, 'c');
    line("УдельныйВесЧисленности", 423, 's');
    w.WriteEndTag();
    w.Open(QStringLiteral("ДляОрганизацийУставныйКапиталСостоитИзВкладовОбщОргИнвалидов"));
    line("СреднесписочнаяЧисленность", 424, 'c');
    line("СреднесписочнаяЧисленностьИнвалидов", 425, 'c');
    line("УдельныйВесЧисленности", 426, 's');
    line("ФондОплатыТруда", 427, 'a');
    line("ЗарплатаИнвалидов", 428, 'a');
    line("УдельныйВесЗарплатыИнвалидов", 429, 's');
    w.WriteEndTag();
    w.WriteEndTag();
}

void DocWriter10::income43()
{
    w.Open(QStringLiteral("РасчетСоответствияУсловийНаПравоПримененияПониженногоТарифаПоСтатье57"));
    // Takes the value already formatted because the four lines differ: 430 and 431 are money text,
    // 432 a share and 433 a count.
    const auto block = [this](const char *element, const char *code, const char *name, const QString &value) {
        w.Open(u8(element));
        w.WriteElement(QStringLiteral("КодСтроки"), QLatin1String(code));
        w.WriteElement(u8(name), value);
        w.WriteEndTag();
    };
    block("СуммаДоходаПоСтатье248НКвсего", "430", "СуммаДохода", pfr700::MoneyText(hv(QStringLiteral("P430"))));
    block("СуммаДоходаПоСтатье57ИзНих", "431", "СуммаДохода", pfr700::MoneyText(hv(QStringLiteral("P431"))));
    block("ДоляДоходаПоСтатье57", "432", "ДоляДохода", rsv1xml::ShareText(hv(QStringLiteral("P432"))));
    block("СредняяЧисленностьРаботников", "433", "КоличествоЗЛ", pfr700::CountText(hv(QStringLiteral("P433"))));
    w.Open(QStringLiteral("СведенияОвыпискеИзРеестраИТорганизаций"));
    w.WriteElement(QStringLiteral("КодСтроки"), QStringLiteral("434"));
    w.WriteElement(QStringLiteral("ДатаЗаписиВреестре"), pfr700::DateText(hv(QStringLiteral("P43D")).toDate()));
    whole(QStringLiteral("НомерЗаписиВреестре"), hv(QStringLiteral("P43N")));
    w.WriteEndTag();
    w.WriteEndTag();
}

void DocWriter10::income44()
{
    w.Open(QStringLiteral("РасчетСоответствияУсловийНаПравоПримененияПонижТарифаОтдКатегориямиПлательщиковУСН"));
    const char *const lines[][3] = {{"СуммаДоходаПоСтатье346_15НКвсего", "435", "СуммаДохода"},
                                    {"СуммаДоходаПоСтатье58ИзНих", "436", "СуммаДохода"},
                                    {"ДоляДоходаПоСтатье58", "437", "ДоляДохода"}};
    for (const auto &l : lines) {
        w.Open(u8(l[0]));
        w.WriteElement(QStringLiteral("КодСтроки"), QLatin1String(l[1]));
        // The field name is built from the line code, so "435" reads P435.
        const QVariant v = hv(QLatin1Char('P') + QLatin1String(l[1]));
        // The incomes of 4.4 are whole roubles; the share has five decimals.
        w.WriteElement(u8(l[2]), qstrcmp(l[1], "437") == 0 ? rsv1xml::ShareText(v) : pfr700::CountText(v));
        w.WriteEndTag();
    }
    w.WriteEndTag();
}

void DocWriter10::section4()
{
    // The outer element always appears, while each table inside needs its own data. A payer with
    // no grounds for a reduced tariff gets it with no tables in it.
    w.Open(QStringLiteral("ОснованияДляПримененияПониженногоТарифа"));
    if (!d.persons.isEmpty())
        persons41();
    if (Has42(h))
        shares42();
    if (Has43(h))
        income43();
    if (Has44(h))
        income44();
    w.WriteEndTag();
}

void DocWriter10::section5()
{
    w.Open(QStringLiteral("СведенияОзадолженностиПоСтраховымВзносамНаОПСпоСостояниюНа31.12.2009"));
    const char *const lines[][2] = {{"ОстатокЗадолженностиНаНачалоРасчетногоПериода", "510"},
                                    {"УплаченоВотчетномПериоде", "520"},
                                    {"ОстатокЗадолженностиНаКонецРасчетногоПериода", "530"}};
    for (const auto &l : lines) {
        w.Open(u8(l[0]));
        w.WriteElement(QStringLiteral("КодСтроки"), QLatin1String(l[1]));
        whole(QStringLiteral("ОПСстраховаяЧасть"), hv(QLatin1Char('P') + QLatin1String(l[1]) + QStringLiteral("ST")));
        whole(QStringLiteral("ОПСнакопительнаяЧасть"), hv(QLatin1Char('P') + QLatin1String(l[1]) + QStringLiteral("NK")));
        w.WriteEndTag();
    }
    w.WriteEndTag();
}

void DocWriter10::closing()
{
    // The form has no representative's organisation: only the document is written.
    rsv1::a13xml::WriteClosing(w, h, d.date);
}

void DocWriter10::Document()
{
    // The qualified name is needed because inside the class plain Document means this method,
    // which hides the constant.
    w.Open(u8(rsv1::a10xml::Document));
    head();
    section1();
    section2();
    section3();
    section4();
    section5();
    closing();
    w.WriteEndTag();
}

bool matches10(const char *pattern, const QString &s)
{
    // The group makes both anchors hold for every alternative. For "\d{10}|\d{12}" without it, ^
    // would bind only to the first branch and $ only to the second, and an 11-digit number would
    // pass.
    return QRegularExpression(QStringLiteral("^(?:%1)$").arg(QLatin1String(pattern))).match(s).hasMatch();
}

QList<QVariantMap> calculated(const QList<QVariantMap> &rows)
{
    QList<QVariantMap> out;
    // Each row is taken by value because it is changed before being stored in the result. The
    // calculated values go to a fresh map and are merged afterwards, replacing stored values of
    // the same name; nothing carries over from one row to the next.
    for (QVariantMap r : rows) {
        QVariantMap c;
        rsv1::a10::CalcTariffRow(r, c);
        r.insert(c);
        out << r;
    }
    return out;
}

} // namespace

Export10 Load10(Database &db, qint64 nmr)
{
    Export10 d;
    d.nmr = nmr;
    // The left join keeps the register row when its period isn't found: the correction, pack
    // number and date are still read, and the empty period code is refused later.
    const QList<QVariantMap> reg =
        ReadReportRows(QStringLiteral("select V.GOD, V.PER, A.KOR, A.PCH, A.DAT from ARSV1 A "
                                      "left join V_PER V on V.NMP = A.NMP where A.NMR = :NMR_"),
                       nmr);
    if (!reg.isEmpty()) {
        const QVariantMap &r = reg.first();
        d.god = field(r, "GOD").trimmed();
        d.per = field(r, "PER").trimmed();
        d.kor = r.value(QStringLiteral("KOR")).toInt();
        d.pch = r.value(QStringLiteral("PCH")).toLongLong();
        d.date = r.value(QStringLiteral("DAT")).toDate();
    }
    const QList<QVariantMap> h = ReadReportRows(QStringLiteral("select * from A10RSV1_REF(:NMR_)"), nmr);
    // The empty header is the sign of a report that doesn't exist. Problems10 tests it first and
    // gives that single refusal.
    if (h.isEmpty())
        return d;
    d.header = h.first();
    d.rpfr = field(d.header, "RPFR").trimmed();
    // The second argument picks the table: empty for section 2, 31 and 32 for the two tables of
    // section 3.
    const QList<QVariantMap> stored2 = ReadReportRows(QStringLiteral("select * from A10RSV1A_SEL(:NMR_, '')"), nmr),
                             stored31 = ReadReportRows(QStringLiteral("select * from A10RSV1A_SEL(:NMR_, '31')"), nmr),
                             stored32 = ReadReportRows(QStringLiteral("select * from A10RSV1A_SEL(:NMR_, '32')"), nmr);
    QVariantMap calc;
    // Header values are worked out from the rows of all three tables together, as stored, so this
    // comes before the lists are merged with their own calculated values.
    rsv1::a10::CalcHeader(d.header, stored2 + stored31 + stored32, calc);
    d.header.insert(calc);
    d.rows2 = calculated(stored2);
    d.rows31 = calculated(stored31);
    d.rows32 = calculated(stored32);
    for (QVariantMap p : ReadReportRows(QStringLiteral("select * from A10RSV1B_SEL(:NMR_)"), nmr)) {
        QVariantMap c;
        rsv1::a10::PersonTexts(p, c);
        p.insert(c);
        d.persons << p;
    }
    d.address = Address::Of(d.header.value(QStringLiteral("ADR")));
    // Must follow the line above, since the names are looked up for the address just read.
    d.regions = rsv1::a13xml::RegionNames(db, d.address);
    return d;
}

QString FileName10(const Export10 &d)
{
    // The one source of the name: Write10 puts it into the frame and WriteFile10 gives it to the
    // file on disk, so the two agree.
    return pfr700::FileName(d.god, d.rpfr, d.pch);
}

void Write10(QIODevice &out, const Export10 &d)
{
    pfr700::FrameOptions o;
    o.singleRequest = true;
    Writer w(out, o);
    w.Begin(FileName10(d));
    DocWriter10(w, d).Document();
    w.End();
}

// Collects every refusal so the user can correct them in one go; only a missing report ends the
// check early.
TRefusals Problems10(const Export10 &d, CheckStage stage)
{
    const bool writing = stage == CheckStage::Writing;
    const QVariantMap &h = d.header;
    TRefusals out;
    const QString calc = QStringLiteral("Расчет"), tariffs = QStringLiteral("Раздел 2");
    if (h.isEmpty()) {
        out.Add(QStringLiteral("отчет не найден"), calc);
        return out;
    }
    if (!QStringList{QStringLiteral("3"), QStringLiteral("6"), QStringLiteral("9"), QStringLiteral("12")}.contains(d.per))
        out.Add(QStringLiteral("код отчетного периода \"%1\" неверен (нужно 3, 6, 9 или 12)").arg(d.per), calc);
    if (!matches10("\\d{3}-\\d{3}-\\d{6}", d.rpfr))
        out.Add(QStringLiteral("регистрационный номер в ПФР \"%1\" неверен (нужно 999-999-999999)").arg(d.rpfr), calc,
                QStringLiteral("RPFR"));
    if (writing && (d.pch < 1 || d.pch > 99999))
        out.Add(QStringLiteral("номер пачки %1 вне 1-99999").arg(d.pch), calc);
    if (writing && isZero(h.value(QStringLiteral("ST1"))))
        out.Add(QStringLiteral("не указано количество страниц"), calc);
    rsv1::a13xml::AddAddressProblem(out, d.address, calc);
    // "00", the code of a report with several tariffs, passes as two digits.
    if (writing && !matches10("\\d{2}", field(h, "TAR")))
        out.Add(QStringLiteral("код тарифа отчета \"%1\" неверен (нужно 2 цифры)").arg(field(h, "TAR")), calc);
    if (d.rows2.isEmpty())
        out.Add(QStringLiteral("нет ни одного тарифа"), tariffs);
    for (const QVariantMap &r : d.rows2)
        if (!matches10("\\d{2}", field(r, "TAR")))
            out.Add(QStringLiteral("не указан тариф строки"), tariffs);

    // The codes of the title: what their types take.
    struct Code {
        const char *field, *pattern, *what;
    };
    // Whether a code may be empty is set by its pattern: a trailing ? or a {0,n} count lets an
    // empty value through, so КПП may be blank, while ИНН has no such branch and is required. ОГРН
    // also takes a single 0.
    const Code codes[] = {
        {"INN", "\\d{10}|\\d{12}", "ИНН \"%1\" неверен (нужно 10 или 12 цифр)"},
        {"KPP", "(\\d{9})?", "КПП \"%1\" неверен (нужно 9 цифр)"},
        {"OGRN", "(\\d{13}|\\d{15}|0)?", "ОГРН \"%1\" неверен (нужно 13 или 15 цифр)"},
        {"OKATO", "\\d{0,11}", "код по ОКАТО \"%1\" неверен (до 11 цифр)"},
        {"OKPO", "\\d{0,10}", "код по ОКПО \"%1\" неверен (до 10 цифр)"},
        {"OKOPF", "(\\d{2})?", "код по ОКОПФ \"%1\" неверен (нужно 2 цифры)"},
        {"OKFS", "(\\d{2})?", "код по ОКФС \"%1\" неверен (нужно 2 цифры)"},
        {"RFMS", "\\d{0,15}", "регистрационный номер в ТФОМС \"%1\" неверен (до 15 цифр)"},
    };
    for (const Code &c : codes) {
        const QString v = field(h, c.field).trimmed();
        if (!matches10(c.pattern, v))
            out.Add(u8(c.what).arg(v), calc, QLatin1String(c.field));
    }
    // Checks the text head() will write, not the stored one: "51.1." is judged as "51.1" and
    // passes. The message still quotes the stored value, which is what the user sees and has to
    // correct.
    const QString okved = okvedText(field(h, "OKVED"));
    if (okved.isEmpty())
        out.Add(QStringLiteral("не указан код по ОКВЭД"), calc, QStringLiteral("OKVED"));
    else if (!matches10("\\d{2}(\\.\\d{1,2}(\\.\\d{1,2})?)?", okved) || okved.size() > 8)
        out.Add(QStringLiteral("код по ОКВЭД \"%1\" неверен (нужно 99.99.99)").arg(field(h, "OKVED")), calc,
                QStringLiteral("OKVED"));
    if (field(h, "ORG_P").trimmed().isEmpty())
        out.Add(QStringLiteral("не указано наименование плательщика"), calc, QStringLiteral("ORG"));
    if (field(h, "TLF").trimmed().size() > 40)
        out.Add(QStringLiteral("телефон длиннее 40 знаков"), calc, QStringLiteral("TLF"));
    // When both names are missing, the refusal points at the surname; the first name is named only
    // when the surname is filled.
    if (field(h, "FMO").trimmed().isEmpty() || field(h, "IMO").trimmed().isEmpty())
        out.Add(QStringLiteral("не указаны фамилия и имя подтверждающего сведения"), calc,
                field(h, "FMO").trimmed().isEmpty() ? QStringLiteral("FMO") : QStringLiteral("IMO"));
    // The organisation record may say "3" (a successor), which this form does not know.
    if (!QStringList{QStringLiteral("1"), QStringLiteral("2")}.contains(field(h, "OTV")))
        out.Add(QStringLiteral("сведения подтверждает \"%1\": в этой форме только руководитель (1) или представитель (2)")
                    .arg(field(h, "OTV")),
                calc, QStringLiteral("OTV"));
    // The date of the authority document matters only for a representative, so code 1 is never
    // asked for it.
    if (field(h, "OTV") == QLatin1String("2") && !h.value(QStringLiteral("UDAT")).toDate().isValid())
        out.Add(QStringLiteral("не указана дата выдачи документа представителя"), calc);

    // Surname, first name and the issue date of the certificate are required for each person. The
    // patronymic and the end date may stay empty without a refusal.
    for (const QVariantMap &p : d.persons) {
        const QString who = QStringLiteral("Раздел 4.1, %1 %2").arg(field(p, "FM").trimmed(), field(p, "IM").trimmed());
        if (field(p, "FM").trimmed().isEmpty() || field(p, "IM").trimmed().isEmpty())
            out.Add(QStringLiteral("не указаны фамилия и имя"), who);
        if (!p.value(QStringLiteral("DAT1")).toDate().isValid())
            out.Add(QStringLiteral("не указана дата выдачи справки"), who);
    }
    if (Has43(h) && !h.value(QStringLiteral("P43D")).toDate().isValid())
        out.Add(QStringLiteral("не указана дата записи в реестре"), QStringLiteral("Раздел 4.3"));

    // The section 3 rows are not passed to these text checks because section3() writes only their
    // numbers.
    rsv1::a13xml::AddTextProblems(out, h, calc);
    for (const QVariantMap &r : d.rows2)
        rsv1::a13xml::AddTextProblems(out, r, tariffs);
    for (const QVariantMap &p : d.persons)
        rsv1::a13xml::AddTextProblems(out, p, QStringLiteral("Раздел 4.1"));
    return out;
}

TRefusals FormingProblems10(Database &db, qint64 nmr, const QVariantHash &copies)
{
    Export10 d = Load10(db, nmr);
    // The copies go into this local Export10 before the check, so Problems10 judges the report
    // with them in place.
    rsv1::a13xml::PutCopies(db, d, copies);
    return Problems10(d, CheckStage::Forming);
}

QString WriteFile10(const QString &folder, const Export10 &d)
{
    const QString path = QDir(folder).filePath(FileName10(d));
    WriteFileWhole(path, [&d](QIODevice &out) { Write10(out, d); });
    return path;
}

} // namespace rsv1::a10xml

// --- the dialog ---------------------------------------------------------------------

TA10RSV1_exp::TA10RSV1_exp(QWidget *parent) : TRsv1File_exp(QStringLiteral("A10RSV1"), parent) {}

void TA10RSV1_exp::Load(qint64 nmr)
{
    // Replaces the whole snapshot. The three overrides below read only m_data, so changes made in
    // the database after this call don't show until the next Load.
    m_data = rsv1::a10xml::Load10(zr_dm->db, nmr);
}

TRefusals TA10RSV1_exp::Problems() const
{
    // Uses the default stage, Writing, so the pack number, page count and report tariff are
    // checked here, unlike in FormingProblems10.
    return rsv1::a10xml::Problems10(m_data);
}

QString TA10RSV1_exp::LoadedFileName() const
{
    return rsv1::a10xml::FileName10(m_data);
}

void TA10RSV1_exp::Write(const QString &folder) const
{
    // Doesn't check anything itself; Problems() has to come first.
    rsv1::a10xml::WriteFile10(folder, m_data);
}

void ShowA10Rsv1Export(QWidget *control)
{
    TA10RSV1_exp *bk = nullptr;
    ShowBook(bk, 0, control, nullptr);
}
