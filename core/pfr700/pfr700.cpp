/*
 * Writes packs of insured persons' records as PFR format 07.00 XML files and finds what would stop
 * them from being written. WriteSzv6PackFile drives an export: Writer::Begin opens the root and
 * the pack, WriteSzv6Pack writes the pack's description and then one record per person, and
 * Writer::End closes both and flushes. The open tags live in the XmlLineWriter that Writer owns,
 * so each helper has to close what it opens. The writing functions check nothing themselves:
 * Szv6Problems gathers the refusals separately, and it relies on the same small helpers (typeText,
 * contractText, freeAddress, LaysOutAddress) so that checking and writing decide alike.
 */
#include "core/pfr700/pfr700.h"
#include "core/pfr700/pfr700_read.h"
#include "core/address.h"

#include "core/packnumbers.h"
#include "core/zrchecks.h"
#include "core/zrfuncs.h"
#include "platform/common/formats.h"
#include "platform/xml/linewriter.h"

#include <QIODevice>
#include <QRegularExpression>
#include <QSet>

namespace pfr700 {

namespace {

const QString Root = QStringLiteral("ФайлПФР");
const QString Pack = QStringLiteral("ПачкаВходящихДокументов");

// Drops the four characters outright and puts nothing in their place, so A&B becomes AB. An
// apostrophe stays. XmlText uses this in TextMode::Delete instead of turning the characters into
// entities.
QString deleteMarkup(const QString &v)
{
    QString out;
    out.reserve(v.size());
    for (QChar c : v)
        if (c != QLatin1Char('&') && c != QLatin1Char('<') && c != QLatin1Char('>') && c != QLatin1Char('"'))
            out.append(c);
    return out;
}

// Reads any database value as a number, with null, invalid and unconvertible values all giving
// zero. Sums and texts built on it therefore never fail, but they can't tell a missing amount from
// a real zero either.
Decimal dec(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return Decimal();
    if (const std::optional<Decimal> d = Decimal::fromVariant(v))
        return *d;
    return Decimal();
}

// Tests the two amounts one by one, not their sum, so 5 and -5 still count as non-zero. Null
// counts as zero through dec.
bool nonZero(const QVariant &a, const QVariant &b)
{
    return !dec(a).isZero() || !dec(b).isZero();
}

// Gives both the tag of a person's record and the ТипДокумента the description announces, so the
// two stay equal. Szv61 and Szv62 share one name here; record tells them apart with ВидФормы.
QString docName(Szv6Kind k)
{
    return k == Szv6Kind::Szv64 ? QStringLiteral("СВЕДЕНИЯ_О_СУММЕ_ВЫПЛАТ_О_СТРАХОВЫХ_ВЗНОСАХ_И_СТРАХОВОМ_СТАЖЕ_ЗЛ")
                                : QStringLiteral("СВЕДЕНИЯ_О_СТРАХОВЫХ_ВЗНОСАХ_И_СТРАХОВОМ_СТАЖЕ_ЗЛ");
}

// An empty result means the code is unknown. Szv6Problems refuses a pack on that, and the writers
// leave ТипСведений out, so a code added here is at once accepted there too.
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

// Empty for any code but "t" and "g", which are compared case-sensitively. Szv6Problems refuses an
// empty result for Szv64 packs only, the one kind that writes ТипДоговора.
QString contractText(const QString &dgv)
{
    if (dgv == QLatin1String("t"))
        return QStringLiteral("ТРУДОВОЙ");
    if (dgv == QLatin1String("g"))
        return QStringLiteral("ГРАЖДАНСКО-ПРАВОВОЙ");
    return QString();
}

// True for cancelling ("1") and correcting ("2") packs. These name two periods: the one reported
// in, taken from the report, and the one being corrected, taken from the pack.
bool corrective(const QString &sve)
{
    return sve == QLatin1String("1") || sve == QLatin1String("2");
}

void contributions(Writer &w, const QString &element, const QVariant &accrued, const QVariant &paid)
{
    w.Open(element);
    w.WriteElement(QStringLiteral("Начислено"), MoneyText(accrued));
    w.WriteElement(QStringLiteral("Уплачено"), MoneyText(paid));
    w.WriteEndTag();
}

// A month above 0 makes a МЕСЦ row with its number; 0 makes the ИТОГ row, which has no Месяц
// element. The total-row wrappers pass 0 for that reason.
void paymentRow(Writer &w, int month, const QVariant &all, const QVariant &below, const QVariant &above)
{
    w.Open(QStringLiteral("СуммаВыплатИвознагражденийВпользуЗЛ"));
    w.WriteElement(QStringLiteral("ТипСтроки"), month > 0 ? QStringLiteral("МЕСЦ") : QStringLiteral("ИТОГ"));
    if (month > 0)
        w.WriteElement(QStringLiteral("Месяц"), QString::number(month));
    w.WriteElement(QStringLiteral("СуммаВыплатВсего"), MoneyText(all));
    w.WriteElement(QStringLiteral("СуммаВыплатНачисленыСтраховыеВзносыНеПревышающие"), MoneyText(below));
    w.WriteElement(QStringLiteral("СуммаВыплатНачисленыСтраховыеВзносыПревышающие"), MoneyText(above));
    w.WriteEndTag();
}

// Follows the same convention as paymentRow: month 0 stands for the total row and leaves Месяц
// out.
void extraTariffRow(Writer &w, int month, const QVariant &a, const QVariant &b)
{
    w.Open(QStringLiteral("СуммаВыплатИвознагражденийПоДопТарифу"));
    w.WriteElement(QStringLiteral("ТипСтроки"), month > 0 ? QStringLiteral("МЕСЦ") : QStringLiteral("ИТОГ"));
    if (month > 0)
        w.WriteElement(QStringLiteral("Месяц"), QString::number(month));
    w.WriteElement(QStringLiteral("СуммаВыплатПоДопТарифу27-1"), MoneyText(a));
    w.WriteElement(QStringLiteral("СуммаВыплатПоДопТарифу27-2-18"), MoneyText(b));
    w.WriteEndTag();
}

void WriteInsurancePartSums(Writer &w, const QVariant &accrued, const QVariant &paid)
{
    contributions(w, QStringLiteral("СуммаВзносовНаСтраховую"), accrued, paid);
}

void WriteFundedPartSums(Writer &w, const QVariant &accrued, const QVariant &paid)
{
    contributions(w, QStringLiteral("СуммаВзносовНаНакопительную"), accrued, paid);
}

void WritePaymentMonthRow(Writer &w, int month, const QVariant &all, const QVariant &below, const QVariant &above)
{
    paymentRow(w, month, all, below, above);
}

void WritePaymentTotalRow(Writer &w, const QVariant &all, const QVariant &below, const QVariant &above)
{
    paymentRow(w, 0, all, below, above);
}

void WriteAddTariffMonthRow(Writer &w, int month, const QVariant &a, const QVariant &b)
{
    extraTariffRow(w, month, a, b);
}

void WriteAddTariffTotalRow(Writer &w, const QVariant &a, const QVariant &b)
{
    extraTariffRow(w, 0, a, b);
}

// Adds the three months of a quarter, a null month counting as zero: 100, null and 50 give 150.
// The result goes back into a QVariant because the row writers take their amounts that way.
QVariant sum3(const QVariant (&m)[3])
{
    return QVariant::fromValue(dec(m[0]) + dec(m[1]) + dec(m[2]));
}

// Splits a name held as one text into the name proper and its abbreviation, since the format wants
// them in two elements. Both are written even when one comes out empty.
void geography(Writer &w, const QString &element, const QString &text)
{
    const TNameValues s = SplitSocrName(text);
    w.Open(element);
    w.WriteElement(QStringLiteral("ГеографическоеНазвание"), w.UpperText(s.value(QStringLiteral("Name"))));
    w.WriteElement(QStringLiteral("Сокращение"), w.UpperText(s.value(QStringLiteral("Socr"))));
    w.WriteEndTag();
}

void numbering(Writer &w, const QString &element, const QString &abbreviation, const QString &number)
{
    w.Open(element);
    w.WriteElement(QStringLiteral("Сокращение"), abbreviation);
    // The whole part: a house "12 А" is "12 А", not "12".
    w.WriteElement(QStringLiteral("Номер"), w.UpperText(number));
    w.WriteEndTag();
}

// A received foreign or unstructured address kept as its text (not the address card's
// parts) goes out as an unstructured address, a leading six-digit index as its index.
// An address typed as text is not one: it is refused, to be mended in its card.
struct FreeAddress {
    bool free = false;
    QString index, text;
};

// Decides whether the address goes out unstructured. Szv6Problems and WritePersonAddress both ask
// here, so an address is checked by the rules of the form it will be written in. With free false
// the other two fields stay empty and the address is handled by its parts.
FreeAddress freeAddress(const Address &a, bool receivedText)
{
    FreeAddress f;
    if (a.whole() || !receivedText)
        return f;
    f.free = true;
    // Exactly six digits and then a comma are needed: "123456, text" gives index 123456 and
    // "text", while "1234567, text" has no match and stays whole with an empty index.
    static const QRegularExpression indexFirst(QStringLiteral("^(\\d{6})\\s*,\\s*(.*)$"));
    if (const QRegularExpressionMatch m = indexFirst.match(a.text()); m.hasMatch()) {
        f.index = m.captured(1);
        f.text = m.captured(2);
    } else {
        f.text = a.text();
    }
    return f;
}

// The longest text of an unstructured address the format takes.
constexpr int kFreeAddressLimit = 200;

// Writes one of three things: an unstructured address, a Russian address by its parts, or no
// АдресЗЛ at all when every part is blank. The report is needed only for its regions table.
void WritePersonAddress(Writer &w, const Szv6Report &r, const QString &adr, bool receivedText)
{
    const Address a = Address::Of(adr);
    if (const FreeAddress f = freeAddress(a, receivedText); f.free) {
        w.Open(QStringLiteral("АдресЗЛ"));
        w.WriteElement(QStringLiteral("ТипАдреса"), QStringLiteral("НЕСТРУКТУРИРОВАННЫЙ"));
        if (!f.index.isEmpty())
            w.WriteElement(QStringLiteral("Индекс"), f.index);
        w.Open(QStringLiteral("НеструктурированныйАдрес"));
        w.WriteElement(QStringLiteral("Адрес"), w.XmlText(f.text));
        w.WriteEndTag();
        w.WriteEndTag();
        return;
    }
    auto part = [&a](const char *n) { return a.value(QLatin1String(n)).trimmed(); };
    const QString ind = part("Ind"), reg = part("Reg"), rai = part("Rai"), gor = part("Gor"), pun = part("Pun"),
                  uli = part("Uli"), dom = part("Dom"), kor = part("Kor"), kva = part("Kva");
    // Has to come before АдресЗЛ is opened: once the tag is out it can't be taken back, and an
    // empty address block would remain in the record.
    if (ind.isEmpty() && reg.isEmpty() && rai.isEmpty() && gor.isEmpty() && pun.isEmpty() && uli.isEmpty()
        && dom.isEmpty() && kor.isEmpty() && kva.isEmpty())
        return;
    w.Open(QStringLiteral("АдресЗЛ"));
    w.WriteElement(QStringLiteral("ТипАдреса"), QStringLiteral("РОССИЙСКИЙ"));
    // The schema wants six digits: an empty index is left out.
    if (!ind.isEmpty())
        w.WriteElement(QStringLiteral("Индекс"), w.XmlText(ind));
    w.Open(QStringLiteral("РоссийскийАдрес"));
    w.WriteElement(QStringLiteral("СостояниеАдреса"), QStringLiteral("ПРАВИЛЬНЫЙ"));
    // The region part is a key into r.regions and is replaced by the text found there before it is
    // split. The other parts already hold their own text.
    if (!reg.isEmpty())
        geography(w, QStringLiteral("Регион"), r.regions.value(reg).trimmed());
    if (!rai.isEmpty())
        geography(w, QStringLiteral("Район"), rai);
    if (!gor.isEmpty())
        geography(w, QStringLiteral("Город"), gor);
    if (!pun.isEmpty())
        geography(w, QStringLiteral("НаселенныйПункт"), pun);
    if (!uli.isEmpty())
        geography(w, QStringLiteral("Улица"), uli);
    if (!dom.isEmpty())
        numbering(w, QStringLiteral("Дом"), QStringLiteral("Д"), dom);
    if (!kor.isEmpty())
        numbering(w, QStringLiteral("Корпус"), QStringLiteral("КОРП"), kor);
    if (!kva.isEmpty())
        numbering(w, QStringLiteral("Квартира"), QStringLiteral("КВ"), kva);
    w.WriteEndTag();
    w.WriteEndTag();
}

// The unit decides what the two counts mean: "d" makes them months and days, "m" hours and
// minutes. With "d", 2 and 15 give ВсеМесяцы 2 and ВсеДни 15. Any other unit writes nothing,
// leaving the enclosing element with its code alone.
void work(Writer &w, const QString &unit, const QVariant &a, const QVariant &b)
{
    if (unit == QLatin1String("d")) {
        w.Open(QStringLiteral("ВыработкаКалендарная"));
        w.WriteElement(QStringLiteral("ВсеМесяцы"), CountText(a));
        w.WriteElement(QStringLiteral("ВсеДни"), CountText(b));
        w.WriteEndTag();
    } else if (unit == QLatin1String("m")) {
        w.Open(QStringLiteral("ВыработкаВчасах"));
        w.WriteElement(QStringLiteral("Часы"), CountText(a));
        w.WriteElement(QStringLiteral("Минуты"), CountText(b));
        w.WriteEndTag();
    }
}

// Writes one numbered row of special conditions. Each block depends on its code alone: when the
// code is blank, the values that go with it (a coefficient, counts, a rate share) are not written
// even if they are filled in.
void WritePrivilegedStazh(Writer &w, const Szv6Service &s, int number)
{
    w.Open(QStringLiteral("ЛьготныйСтаж"));
    w.WriteElement(QStringLiteral("НомерСтроки"), QString::number(number));
    w.Open(QStringLiteral("ОсобенностиУчета"));
    if (!s.p14.trimmed().isEmpty()) {
        w.Open(QStringLiteral("ТерриториальныеУсловия"));
        w.WriteElement(QStringLiteral("ОснованиеТУ"), w.UpperText(s.p14));
        w.WriteElement(QStringLiteral("Коэффициент"), MoneyText(s.p14a));
        w.WriteEndTag();
    }
    if (!s.p11.trimmed().isEmpty()) {
        w.Open(QStringLiteral("ОсобыеУсловияТруда"));
        w.WriteElement(QStringLiteral("ОснованиеОУТ"), w.UpperText(s.p11));
        w.WriteElement(QStringLiteral("ПозицияСписка"), w.UpperText(s.p11a));
        w.WriteEndTag();
    }
    if (!s.p12.trimmed().isEmpty()) {
        w.Open(QStringLiteral("ИсчисляемыйСтаж"));
        w.WriteElement(QStringLiteral("ОснованиеИС"), w.UpperText(s.p12));
        work(w, s.p12v, s.p12a, s.p12b);
        w.WriteEndTag();
    }
    if (!s.p10.trimmed().isEmpty())
        w.WriteElement(QStringLiteral("ДекретДети"), w.UpperText(s.p10));
    if (!s.p13.trimmed().isEmpty()) {
        w.Open(QStringLiteral("ВыслугаЛет"));
        w.WriteElement(QStringLiteral("ОснованиеВЛ"), w.UpperText(s.p13));
        work(w, s.p13v, s.p13a, s.p13b);
        w.WriteElement(QStringLiteral("ДоляСтавки"), MoneyText(s.p13c));
        w.WriteEndTag();
    }
    w.WriteEndTag();
    w.WriteEndTag();
}

// Takes the dates apart from the service so that a Szv62 record can pass merged dates and a null
// s, which writes a bare period. Other callers pass the service itself, and its codes follow when
// there are any.
void servicePeriod(Writer &w, int number, const QDate &d1, const QDate &d2, const Szv6Service *s)
{
    w.Open(QStringLiteral("СтажевыйПериод"));
    w.WriteElement(QStringLiteral("НомерСтроки"), QString::number(number));
    w.WriteElement(QStringLiteral("ДатаНачалаПериода"), DateText(d1));
    w.WriteElement(QStringLiteral("ДатаКонцаПериода"), DateText(d2));
    if (s && (!s->components.isEmpty() || s->hasCodes())) {
        // The period's own codes count as the first row, hence the + 1. With two components the
        // count is 3, the period's row gets number 1 and the components get 2 and 3, so the count
        // always equals the rows written.
        w.WriteElement(QStringLiteral("КоличествоЛьготныхСоставляющих"), QString::number(s->components.size() + 1));
        WritePrivilegedStazh(w, *s, 1);
        for (int i = 0; i < s->components.size(); ++i)
            WritePrivilegedStazh(w, s->components.at(i), i + 2);
    }
    w.WriteEndTag();
}

// Writes the pack's own inventory, which comes ahead of the records. Payments and contributions
// are taken from the pack's fields and not added up from its persons here, so whoever fills a
// Szv6Pack has to keep them in step with the records.
void description(Writer &w, const Szv6Report &r, const Szv6Pack &p)
{
    const bool k64 = p.kind == Szv6Kind::Szv64;
    w.Open(k64 ? QStringLiteral("ВХОДЯЩАЯ_ОПИСЬ_ПО_СУММАМ_ВЫПЛАТ_И_ПО_СТРАХОВЫМ_ВЗНОСАМ")
               : QStringLiteral("ВХОДЯЩАЯ_ОПИСЬ_ПО_СТРАХОВЫМ_ВЗНОСАМ"));
    // The description is itself number 1 in the pack, which is why WriteSzv6Pack numbers the
    // persons from 2. The count of documents further down covers the persons only.
    w.WriteElement(QStringLiteral("НомерВпачке"), QStringLiteral("1"));
    w.WriteElement(QStringLiteral("ТипВходящейОписи"), QStringLiteral("ОПИСЬ ПАЧКИ"));
    WritePackCompiler(w, r);
    w.Open(QStringLiteral("НомерПачки"));
    w.WriteElement(QStringLiteral("Основной"), QString::number(p.pch));
    w.WriteEndTag();
    w.Open(QStringLiteral("СоставДокументов"));
    w.WriteElement(QStringLiteral("Количество"), QStringLiteral("1"));
    w.Open(QStringLiteral("НаличиеДокументов"));
    w.WriteElement(QStringLiteral("ТипДокумента"), docName(p.kind));
    w.WriteElement(QStringLiteral("Количество"), QString::number(p.persons.size()));
    w.WriteEndTag();
    w.WriteEndTag();
    w.WriteElement(QStringLiteral("ДатаСоставления"), DateText(r.date));
    if (!typeText(p.sve).isEmpty())
        w.WriteElement(QStringLiteral("ТипСведений"), typeText(p.sve));
    w.WriteElement(QStringLiteral("КодКатегории"), w.XmlText(p.kat));
    WriteReportingPeriod(w, r.quarter, r.year);
    // The reporting period above comes from the report, the corrected one from the pack: packs of
    // one report may correct different periods.
    if (corrective(p.sve))
        WriteCorrectedPeriod(w, p.quarter, p.year);
    // Szv61 keeps this true whatever the type. For Szv64, a cancelling pack has its contribution
    // sums only when the report sets szv64SumsAlways; for Szv62 a cancelling pack never has them.
    bool sums = true;
    if (k64) {
        if (!contractText(p.dgv).isEmpty())
            w.WriteElement(QStringLiteral("ТипДоговора"), contractText(p.dgv));
        // The schema requires the quarter row, a cancelling pack's too.
        WritePaymentTotalRow(w, p.vpl, p.ops, p.omx);
        sums = r.szv64SumsAlways || p.sve == QLatin1String("2") || p.sve == QLatin1String("3");
    } else if (p.kind == Szv6Kind::Szv62) {
        sums = p.sve != QLatin1String("1");
    }
    if (sums) {
        WriteInsurancePartSums(w, p.stn, p.stu);
        WriteFundedPartSums(w, p.nkn, p.nku);
    }
    w.WriteEndTag();
}

// Writes one person's document. What belongs to the whole pack (type, category, contract, periods)
// is repeated from p in each record, and the insurer's details from r, so records agree with the
// description by construction.
void record(Writer &w, const Szv6Report &r, const Szv6Pack &p, const Szv6Person &s, int number)
{
    const bool k64 = p.kind == Szv6Kind::Szv64, k62 = p.kind == Szv6Kind::Szv62;
    w.Open(docName(p.kind));
    w.WriteElement(QStringLiteral("НомерВпачке"), QString::number(number));
    if (!k64)
        w.WriteElement(QStringLiteral("ВидФормы"), k62 ? QStringLiteral("СЗВ-6-2") : QStringLiteral("СЗВ-6-1"));
    if (!typeText(p.sve).isEmpty())
        w.WriteElement(QStringLiteral("ТипСведений"), typeText(p.sve));
    w.WriteElement(QStringLiteral("РегистрационныйНомер"), w.XmlText(r.rpfr));
    w.WriteElement(QStringLiteral("НаименованиеКраткое"), w.UpperText(r.org));
    w.Insurer(r.inn, r.kpp);
    w.WriteElement(QStringLiteral("КодКатегории"), w.XmlText(p.kat));
    WriteReportingPeriod(w, r.quarter, r.year);
    if (corrective(p.sve))
        WriteCorrectedPeriod(w, p.quarter, p.year);
    w.WriteElement(QStringLiteral("СтраховойНомер"), w.XmlText(s.nst));
    w.Open(QStringLiteral("ФИО"));
    w.WriteElement(QStringLiteral("Фамилия"), w.UpperText(s.fm));
    w.WriteElement(QStringLiteral("Имя"), w.UpperText(s.im));
    w.WriteElement(QStringLiteral("Отчество"), w.UpperText(s.ot));
    w.WriteEndTag();
    // Asks the same function as Szv6Problems, so the addresses written are those of the kinds
    // whose addresses were checked.
    if (LaysOutAddress(p.kind))
        WritePersonAddress(w, r, s.adr, s.adrText);
    bool sums = true;
    if (k64) {
        if (!contractText(p.dgv).isEmpty())
            w.WriteElement(QStringLiteral("ТипДоговора"), contractText(p.dgv));
        // The first calendar month of the pack's quarter: quarter 2 gives 3 * 2 - 2 = 4, and the
        // rows are for months 4, 5 and 6. It is the pack's quarter, not the report's, because a
        // correcting pack carries the amounts of the period it corrects.
        const int first = 3 * p.quarter.toInt() - 2;
        for (int m = 0; m < 3; ++m)
            WritePaymentMonthRow(w, first + m, s.vm[m], s.pm[m], s.mm[m]);
        // The totals are worked out from the same three values as the month rows above, so the
        // ИТОГ row can't differ from them.
        WritePaymentTotalRow(w, sum3(s.vm), sum3(s.pm), sum3(s.mm));
        for (int m = 0; m < 3; ++m)
            WriteAddTariffMonthRow(w, first + m, s.da[m], s.db[m]);
        WriteAddTariffTotalRow(w, sum3(s.da), sum3(s.db));
    } else if (k62) {
        sums = p.sve != QLatin1String("1");
    }
    // Here only a cancelling Szv62 record goes without sums. The insurance part is otherwise
    // written even when zero, the funded part only when one of its two amounts isn't.
    if (sums) {
        WriteInsurancePartSums(w, s.stn, s.stu);
        if (nonZero(s.nkn, s.nku))
            WriteFundedPartSums(w, s.nkn, s.nku);
    }
    // ДатаЗаполнения stands before the service periods in the Szv61 and Szv62 records and after
    // them in Szv64, so it is written in one of two places, never in both.
    if (!k64)
        w.WriteElement(QStringLiteral("ДатаЗаполнения"), DateText(r.date));
    if (k62) {
        // One period: the first start and the last end of the main periods.
        QDate d1, d2;
        // Periods 01.01–31.01 and 01.03–31.03 merge into 01.01–31.03, the gap included. The test
        // of d1 lets the first valid start in: an invalid QDate sorts before every valid one, so
        // no start would ever be less than it.
        for (const Szv6Service &x : s.periods) {
            if (x.dat1.isValid() && (!d1.isValid() || x.dat1 < d1))
                d1 = x.dat1;
            if (x.dat2.isValid() && (!d2.isValid() || x.dat2 > d2))
                d2 = x.dat2;
        }
        // Without at least one valid start and one valid end the record gets no period at all,
        // rather than one with an empty date. The null pointer keeps special conditions out, as
        // they can't be tied to a merged period.
        if (d1.isValid() && d2.isValid())
            servicePeriod(w, 1, d1, d2, nullptr);
    } else {
        WriteInsurancePeriods(w, s.periods);
    }
    if (k64)
        w.WriteElement(QStringLiteral("ДатаЗаполнения"), DateText(r.date));
    w.WriteEndTag();
}

} // namespace

void WriteReportingPeriod(Writer &w, const QString &quarter, const QString &year)
{
    w.Period(QStringLiteral("ОтчетныйПериод"), quarter, year);
}

void WriteCorrectedPeriod(Writer &w, const QString &quarter, const QString &year)
{
    w.Period(QStringLiteral("КорректируемыйОтчетныйПериод"), quarter, year);
}

// Numbers the periods from 1 in the order given, without sorting or merging them. An empty list
// writes nothing.
void WriteInsurancePeriods(Writer &w, const QVector<Szv6Service> &periods)
{
    for (int i = 0; i < periods.size(); ++i)
        servicePeriod(w, i + 1, periods.at(i).dat1, periods.at(i).dat2, &periods.at(i));
}

// Pads the pack number to five digits: 12 becomes 00012. A longer number would not be cut, so the
// width holds only up to LastPackNumber. The pack stands after the first DCK; the second DCK part
// is fixed.
QString FileName(const QString &year, const QString &rpfr, qint64 pack)
{
    return QStringLiteral("PFR-700-Y-") + year + QStringLiteral("-ORG-") + rpfr + QStringLiteral("-DCK-")
           + QStringLiteral("%1").arg(pack, 5, 10, QLatin1Char('0')) + QStringLiteral("-DPT-000000-DCK-00000.xml");
}

// Always two decimals and a point, as the file needs, whatever the locale. Messages for the screen
// go through Fmt::number with a comma instead.
QString MoneyText(const Decimal &v)
{
    return v.toString(2, QLatin1Char('.'));
}

// A null or unreadable value is written as zero, not as an empty element, because dec turns it
// into one.
QString MoneyText(const QVariant &v)
{
    return MoneyText(dec(v));
}

QString CountText(const QVariant &v)
{
    return dec(v).toString(0, QLatin1Char('.'));
}

// An invalid date gives an empty string, so the element is still written, but with no text.
QString DateText(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// --- Writer -------------------------------------------------------------------------

Writer::Writer(QIODevice &out, FrameOptions options)
    : m_w(std::make_unique<XmlLineWriter>(&out, XmlLineWriter::Encoding::Windows1251, 3)),
      m_options(std::move(options))
{
}

// Defined here, where linewriter.h makes XmlLineWriter a complete type, which the unique_ptr
// member needs in order to delete it.
Writer::~Writer() = default;

XmlLineWriter &Writer::Lines()
{
    return *m_w;
}

// Leaves two elements open, the root and the pack; whatever is written next lands inside the pack
// until End. The encoding named in the declaration has to match the one the constructor gives
// XmlLineWriter, or readers would decode the text wrongly.
void Writer::Begin(const QString &fileName)
{
    m_w->clearStack();
    m_w->writeLine(QStringLiteral("<?xml version=\"1.0\" encoding=\"Windows-1251\" ?>"));
    WriteBeginTag(Root);
    WriteAttribute(QStringLiteral("xmlns"), QString::fromLatin1(Namespace));
    WriteStartTagEnd();
    // UpperText raises the whole name, the extension too, so the element says .XML where FileName
    // gives .xml.
    WriteElement(QStringLiteral("ИмяФайла"), UpperText(fileName));
    Open(QStringLiteral("ЗаголовокФайла"));
    WriteElement(QStringLiteral("ВерсияФормата"), QStringLiteral("07.00"));
    WriteElement(QStringLiteral("ТипФайла"), QStringLiteral("ВНЕШНИЙ"));
    Open(QStringLiteral("ПрограммаПодготовкиДанных"));
    WriteElement(QStringLiteral("НазваниеПрограммы"), kThisProgram);
    WriteElement(QStringLiteral("Версия"), QStringLiteral("2.00"));
    WriteEndTag();
    WriteElement(QStringLiteral("ИсточникДанных"), QStringLiteral("СТРАХОВАТЕЛЬ"));
    WriteEndTag();
    WriteBeginTag(Pack);
    // A single request carries no Стадия attribute; only a pack that is part of a file has one,
    // taken from the options.
    if (m_options.singleRequest) {
        WriteAttribute(QStringLiteral("Окружение"), QStringLiteral("Единичный запрос"));
    } else {
        WriteAttribute(QStringLiteral("Окружение"), QStringLiteral("В составе файла"));
        WriteAttribute(QStringLiteral("Стадия"), m_options.stage);
    }
    WriteStartTagEnd();
}

// Closes exactly the two elements Begin left open. Closing tags carry no name here, so an element
// left open in between would take one of these two calls and leave the root unclosed.
void Writer::End()
{
    WriteEndTag(); // the pack
    WriteEndTag(); // the root
    m_w->flush();
}

void Writer::WriteBeginTag(const QString &name)
{
    m_w->openTag(name);
}

// Belongs between WriteBeginTag and WriteStartTagEnd, while the start tag is still open. Open does
// both at once and so leaves no room for attributes.
void Writer::WriteAttribute(const QString &name, const QString &value)
{
    m_w->writeAttribute(name, value, true);
}

void Writer::WriteStartTagEnd()
{
    m_w->closeStartTag();
}

void Writer::Open(const QString &name)
{
    WriteBeginTag(name);
    WriteStartTagEnd();
}

void Writer::WriteEndTag()
{
    m_w->closeTag();
}

// Does no escaping of its own: free text from a report goes through XmlText or UpperText at the
// caller first.
void Writer::WriteElement(const QString &name, const QString &value)
{
    m_w->writeElement(name, value, true);
}

// Trims, then removes or escapes markup characters as the options say. Apply it once per value: in
// escaping mode a second pass would escape the ampersands of the first.
QString Writer::XmlText(const QString &v) const
{
    const QString t = v.trimmed();
    return m_options.text == TextMode::Delete ? deleteMarkup(t) : XmlLineWriter::escapeEntities(t);
}

// Raises the letters before escaping, not after, or an entity such as &amp; would come out as
// &AMP;, which XML doesn't know.
QString Writer::UpperText(const QString &v) const
{
    return XmlText(v.trimmed().toUpper());
}

void Writer::Insurer(const QString &inn, const QString &kpp)
{
    Open(QStringLiteral("НалоговыйНомер"));
    WriteElement(QStringLiteral("ИНН"), XmlText(inn));
    WriteElement(QStringLiteral("КПП"), XmlText(kpp));
    WriteEndTag();
}

// The meaning of the quarter code depends on the year. For 2010 it is a half-year, 1 or 2. From
// 2014 the codes are 3, 6, 9 and 0, each counted from 1 January: 9 of 2014 gives "С 01.01.2014 ПО
// 30.09.2014". In other years it is a plain quarter: 2 of 2012 gives "С 01.04.2012 ПО 30.06.2012".
// A code that doesn't fit its year gives an empty name.
QString Writer::PeriodName(const QString &quarter, const QString &year)
{
    const QString q = quarter.trimmed();
    if (year == QLatin1String("2010")) {
        if (q == QLatin1String("1"))
            return QStringLiteral("С 01.01.2010 ПО 30.06.2010");
        if (q == QLatin1String("2"))
            return QStringLiteral("С 01.07.2010 ПО 31.12.2010");
        return QString();
    }
    if (year.toInt() >= 2014) {
        static const char *const codes[] = {"3", "6", "9", "0"};
        static const char *const ends[] = {"31.03.", "30.06.", "30.09.", "31.12."};
        for (int i = 0; i < 4; ++i)
            if (q == QLatin1String(codes[i]))
                return QStringLiteral("С 01.01.") + year + QStringLiteral(" ПО ") + QLatin1String(ends[i]) + year;
        return QString();
    }
    static const char *const from[] = {"01.01.", "01.04.", "01.07.", "01.10."};
    static const char *const to[] = {"31.03.", "30.06.", "30.09.", "31.12."};
    const int n = q.toInt();
    // The range test keeps n - 1 inside the two tables below. The size test also turns away forms
    // such as "02", which toInt would read as 2.
    if (n < 1 || n > 4 || q.size() != 1)
        return QString();
    return QStringLiteral("С ") + QLatin1String(from[n - 1]) + year + QStringLiteral(" ПО ")
           + QLatin1String(to[n - 1]) + year;
}

void Writer::Period(const QString &element, const QString &quarter, const QString &year)
{
    Open(element);
    WriteElement(QStringLiteral("Квартал"), XmlText(quarter));
    WriteElement(QStringLiteral("Год"), XmlText(year));
    // The schema refuses an empty name: a period without one is written without it.
    const QString name = PeriodName(quarter, year);
    if (!name.isEmpty())
        WriteElement(QStringLiteral("Название"), name);
    WriteEndTag();
}

// --- SZV-6 packs --------------------------------------------------------------------

bool Szv6Service::hasCodes() const
{
    // Looks at the five codes only, the same ones WritePrivilegedStazh tests, so values without a
    // code don't make a privileged row.
    return !p14.trimmed().isEmpty() || !p11.trimmed().isEmpty() || !p12.trimmed().isEmpty()
           || !p10.trimmed().isEmpty() || !p13.trimmed().isEmpty();
}

// The name of the file and the name written inside it should both come from here, with the same
// pack number. The registration number is trimmed so that stray blanks don't get into the name.
QString PackFileName(const Szv6Report &r, qint64 pch)
{
    return FileName(r.year, r.rpfr.trimmed(), pch);
}

void WritePackCompiler(Writer &w, const Szv6Report &r)
{
    w.Open(QStringLiteral("СоставительПачки"));
    w.Insurer(r.inn, r.kpp);
    w.WriteElement(QStringLiteral("НаименованиеОрганизации"), w.UpperText(r.org));
    w.WriteElement(QStringLiteral("НаименованиеКраткое"), w.UpperText(r.org));
    w.WriteElement(QStringLiteral("РегистрационныйНомер"), w.UpperText(r.rpfr));
    w.WriteEndTag();
}

// Writes only the inside of a pack: the caller runs Begin before and End after. The number is
// raised before use, so the first person is 2, right after the description's 1.
void WriteSzv6Pack(Writer &w, const Szv6Report &r, const Szv6Pack &pack)
{
    description(w, r, pack);
    int number = 1;
    for (const Szv6Person &p : pack.persons)
        record(w, r, pack, p, ++number);
}

void WriteSzv6PackFile(QIODevice &out, const Szv6Report &r, const Szv6Pack &pack)
{
    Writer w(out);
    w.Begin(PackFileName(r, pack.pch));
    WriteSzv6Pack(w, r, pack);
    w.End();
}

// Adds every problem of the person instead of stopping at the first, and returns the text naming
// the person and the place, so that the caller can file further refusals under the same heading.
QString AddPersonProblems(TRefusals &out, const QString &nst, const QString &fm, const QString &im, const QString &ot,
                          const QString &where)
{
    static const QRegularExpression reSnils(QStringLiteral("^\\d{3}-\\d{3}-\\d{3} \\d{2}$"));
    QStringList name;
    for (const QString &n : {fm, im, ot})
        if (!n.trimmed().isEmpty())
            name << n.trimmed();
    const QString who = (name.isEmpty() ? QStringLiteral("(без имени)") : name.join(QLatin1Char(' ')))
                        + QStringLiteral(" (%1)").arg(where);
    // Each reason tagged with the person's column it concerns (the employee card's
    // value a pack copies): forming leads it to where it is mended.
    if (!reSnils.match(nst.trimmed()).hasMatch())
        out.Add(QStringLiteral("СНИЛС \"%1\" неверен (нужно 999-999-999 99)").arg(nst), who, QStringLiteral("NST"));
    else if (const QString wrong = SnilsProblem(nst.trimmed()); !wrong.isEmpty())
        out.Add(wrong, who, QStringLiteral("NST"));
    if (fm.trimmed().isEmpty())
        out.Add(QStringLiteral("не указана фамилия"), who, QStringLiteral("FM"));
    if (im.trimmed().isEmpty())
        out.Add(QStringLiteral("не указано имя"), who, QStringLiteral("IM"));
    // An empty third part is not refused above, but its length is still checked here. Exactly 40
    // characters pass, 41 don't.
    const std::pair<const QString &, const char *> names[] = {{fm, "FM"}, {im, "IM"}, {ot, "OT"}};
    for (const auto &[n, column] : names)
        if (n.trimmed().size() > 40)
            out.Add(QStringLiteral("\"%1\" длиннее 40 знаков").arg(n.trimmed()), who, QLatin1String(column));
    return who;
}

void AddInsurerProblems(TRefusals &out, const QString &inn, const QString &kpp, const QString &org,
                        const QString &rpfr)
{
    static const QRegularExpression reRpfr(QStringLiteral("^\\d{3}-\\d{3}-\\d{6}$"));
    static const QRegularExpression reInn(QStringLiteral("^(\\d{10}|\\d{12})$"));
    // The closing question mark lets an empty КПП through, while an empty ИНН or registration
    // number fails its pattern.
    static const QRegularExpression reKpp(QStringLiteral("^(\\d{9}|\\d{12})?$"));
    // The insurer's details are copies of the organisation card's, tagged with their
    // column.
    if (!reRpfr.match(rpfr.trimmed()).hasMatch())
        out.Add(QStringLiteral("Регистрационный номер в ПФР \"%1\" неверен (нужно 999-999-999999)").arg(rpfr), {},
                QStringLiteral("RPFR"));
    if (!reInn.match(inn.trimmed()).hasMatch())
        out.Add(QStringLiteral("ИНН \"%1\" неверен (нужно 10 или 12 цифр)").arg(inn), {}, QStringLiteral("INN"));
    if (!reKpp.match(kpp.trimmed()).hasMatch())
        out.Add(QStringLiteral("КПП \"%1\" неверен (нужно 9 цифр)").arg(kpp), {}, QStringLiteral("KPP"));
    const QString name = org.trimmed();
    if (name.isEmpty())
        out.Add(QStringLiteral("Не указано наименование организации"), {}, QStringLiteral("ORG"));
    else if (name.size() > 50)
        out.Add(QStringLiteral("Наименование организации длиннее 50 знаков (краткое наименование)"), {}, QStringLiteral("ORG"));
}

// An empty result means no problem. Both ends of the range are allowed, and the upper one is 1 for
// Packs and 2 otherwise: 1.50 is refused for Packs and accepted for the other type. The code
// itself isn't judged, only quoted in the message.
QString CoefficientProblem(TerritorialType type, const QString &code, const Decimal &coefficient)
{
    const Decimal greatest = Decimal::fromInt(type == TerritorialType::Packs ? 1 : 2);
    if (coefficient < Decimal() || coefficient > greatest)
        // Written as every figure on screen is: with the decimal comma.
        return QStringLiteral("коэффициент %1 территориальных условий %2 вне 0,00–%3")
            .arg(Fmt::number(coefficient, 2, QLatin1Char(',')), code.trimmed().toUpper(),
                 Fmt::number(greatest, 2, QLatin1Char(',')));
    return {};
}

void AddCoefficientProblem(TRefusals &out, TerritorialType type, const QString &code, const Decimal &coefficient,
                           const QString &whom)
{
    if (const QString problem = CoefficientProblem(type, code, coefficient); !problem.isEmpty())
        out.Add(problem, whom);
}

// Looks at each period and its direct components, which are the rows servicePeriod writes. A
// coefficient without its code is skipped because it is not written either; a code with no
// coefficient reads as zero, which is in range.
void AddPeriodCoefficientProblems(TRefusals &out, const QVector<Szv6Service> &periods, const QString &whom)
{
    for (const Szv6Service &m : periods) {
        QVector<const Szv6Service *> all{&m};
        for (const Szv6Service &c : m.components)
            all << &c;
        for (const Szv6Service *x : all)
            if (!x->p14.trimmed().isEmpty())
                AddCoefficientProblem(out, TerritorialType::Packs, x->p14, dec(x->p14a), whom);
    }
}

bool LaysOutAddress(Szv6Kind kind)
{
    return kind != Szv6Kind::Szv64;
}

// Collects the refusals of the whole report, so all of them can be mended in one go. It writes
// nothing and changes nothing; an export has to call it before writing, since WriteSzv6PackFile
// doesn't.
TRefusals Szv6Problems(const Szv6Report &r, const QVector<Szv6Pack> &packs, const QString &addressField)
{
    TRefusals out;
    AddInsurerProblems(out, r.inn, r.kpp, r.org, r.rpfr);
    const auto qualifier = [](qint64 pch) { return QStringLiteral("Пачка %1").arg(pch); };
    for (const Szv6Pack &p : packs) {
        // The same limits as the numbering itself, 1 and LastPackNumber included, which also keeps
        // the number within the five digits FileName pads to.
        if (p.pch < 1 || p.pch > LastPackNumber)
            out.Add(QStringLiteral("номер пачки вне 1-%1").arg(LastPackNumber), qualifier(p.pch));
        if (p.persons.size() > 200)
            out.Add(QStringLiteral("в пачке больше 200 человек"), qualifier(p.pch));
        if (typeText(p.sve).isEmpty())
            out.Add(QStringLiteral("тип сведений \"%1\" неверен").arg(p.sve), qualifier(p.pch));
        if (p.kind == Szv6Kind::Szv64 && contractText(p.dgv).isEmpty())
            out.Add(QStringLiteral("не указан тип договора"), qualifier(p.pch));
        for (const Szv6Person &s : p.persons) {
            const QString who = AddPersonProblems(out, s.nst, s.fm, s.im, s.ot, QStringLiteral("пачка %1").arg(p.pch));
            if (LaysOutAddress(p.kind)) {
                const Address a = Address::Of(s.adr);
                const FreeAddress f = freeAddress(a, s.adrText);
                // An address going out by its parts gets the address rules; one going out as text
                // is checked for length only. The limit applies to the text left after the index
                // is taken off, before any escaping.
                if (!f.free)
                    AddAddressRefusal(out, a, addressField, who);
                else if (f.text.size() > kFreeAddressLimit)
                    out.Add(QStringLiteral("адрес текстом длиннее %1 знаков").arg(kFreeAddressLimit), who, addressField);
            }
            AddPeriodCoefficientProblems(out, s.periods, who);
        }
    }
    return out;
}

} // namespace pfr700
