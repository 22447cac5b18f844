/*
 * Turns a stored report into the XML file, or into a list of reasons why it cannot be made. Load
 * gathers the register row, the report row and the section 2 rows into one Ndfl6FileData; Problems
 * and WriteDocument then work on that structure alone, without touching the database. CheckAndRun
 * joins them and writes only when the list is empty, whereas Run writes without checking. The two
 * sides share small rules, such as which rates have data and when a signer is named, so a change
 * to such a rule reaches both. FormingProblems runs the same checks with other agent details laid
 * over the stored ones.
 */
#include "ndfl/ndfl6/a16ndfl6_exp_class.h"

#include "core/taxxml.h"
#include "core/zr_dm.h"
#include "ndfl/ndfl6/a16ndfl6_dm.h"
#include "ndfl/ndfl6/andfl6_dm.h"
#include "platform/common/decimal.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "platform/xml/linewriter.h"

#include <QDir>

QString Ndfl6FileData::text(const char *column) const
{
    // A column missing from the map gives an invalid variant, which also counts as null, so a
    // report whose row was not found reads as blank texts.
    const QVariant v = body.value(QLatin1String(column));
    return v.isNull() ? QString() : v.toString();
}

TA16NDFL6_exp_class::TA16NDFL6_exp_class(const QString &folder, const QString &name, Ndfl6FileData data)
    : m_folder(folder), m_name(name), m_data(std::move(data))
{
}

QString TA16NDFL6_exp_class::FilePath() const
{
    return QDir(m_folder).filePath(m_name + QStringLiteral(".xml"));
}

QString TA16NDFL6_exp_class::FormVersion(int nmp)
{
    // The boundary belongs to the newer format: 17999 gives 5.01, 18000 gives 5.02. Problems and
    // PlaceCodes compare with the same number, so the three must change together.
    return nmp < 18000 ? QStringLiteral("5.01") : QStringLiteral("5.02");
}

QString TA16NDFL6_exp_class::PeriodCode(const QString &ms2, const QString &likv)
{
    const QString m = ms2.trimmed();
    const QString l = likv.trimmed();
    // Three parallel lists: the month's position picks the code. Month "06" is at index 1, so it
    // gives "31" without a mark and "52" with the mark "l". An unknown month or another mark gives
    // an empty string, which Problems turns into a refusal.
    static const QStringList months = {QStringLiteral("03"), QStringLiteral("06"), QStringLiteral("09"), QStringLiteral("12")};
    static const QStringList plain = {QStringLiteral("21"), QStringLiteral("31"), QStringLiteral("33"), QStringLiteral("34")};
    static const QStringList reorg = {QStringLiteral("51"), QStringLiteral("52"), QStringLiteral("53"), QStringLiteral("90")};
    const qsizetype i = months.indexOf(m);
    if (i < 0)
        return {};
    if (l.isEmpty())
        return plain.at(i);
    if (l == QLatin1String("l"))
        return reorg.at(i);
    return {};
}

QStringList TA16NDFL6_exp_class::PlaceCodes(int nmp)
{
    // Code 212 exists only in the older list; 124, 214, 215 and 216 only in the newer one. A
    // report moved across the boundary may therefore be refused for a code that passed before.
    if (nmp < 18000)
        return {"120", "125", "126", "212", "213", "220", "320", "335"};
    return {"120", "124", "125", "126", "213", "214", "215", "216", "220", "320", "335"};
}

namespace {

bool rateHasData(const Ndfl6FileData &d, const QString &rate)
{
    // One non-zero figure among the six is enough, a negative one included; nulls and zeros do not
    // count. Problems uses this to demand at least one rate and WriteDocument to skip the empty
    // ones.
    for (const QString &c : TA16NDFL6_dm::RateColumns()) {
        const std::optional<Decimal> v = Decimal::fromVariant(d.body.value(c + rate));
        if (v && !v->isZero())
            return true;
    }
    return false;
}

bool signerNamed(const Ndfl6FileData &d)
{
    // A signer's name is needed when an organisation signs for itself or when a representative
    // signs. A person signing for himself (LIC other than "ul", OTV "1") gets false, since his
    // name already stands in НПФЛ.
    const QString otv = d.text("OTV").trimmed();
    return (otv == QLatin1String("1") && d.text("LIC") == QLatin1String("ul")) || otv == QLatin1String("2");
}

} // namespace

const requisites::CopiedFields &TA16NDFL6_exp_class::CopiedFields()
{
    static const requisites::CopiedFields copied = [] {
        // These twelve columns have the same name in the report and on the card. OKTMO is added
        // separately because the report keeps it in the register row, table ANDFL6.
        requisites::CopiedFields c = requisites::SameColumns(
            QStringLiteral("A16NDFL6"), {QStringLiteral("LIC"), QStringLiteral("ORG"), QStringLiteral("FML"),
                                         QStringLiteral("IML"), QStringLiteral("OTL"), QStringLiteral("INN"),
                                         QStringLiteral("KPP"), QStringLiteral("TLF"), QStringLiteral("OTV"),
                                         QStringLiteral("FMO"), QStringLiteral("IMO"), QStringLiteral("OTO")});
        c.fields.append({.column = QStringLiteral("OKTMO"), .table = QStringLiteral("ANDFL6")});
        return c;
    }();
    return copied;
}

requisites::Declaration TA16NDFL6_exp_class::Copies()
{
    return {.name = QStringLiteral("6-НДФЛ"), .organisation = CopiedFields()};
}

namespace {
// Constructed during static initialisation; it is handed the address of Copies, not a finished
// declaration.
const requisites::Declared ndfl6Declared(&TA16NDFL6_exp_class::Copies);
}

TRefusals TA16NDFL6_exp_class::FormingProblems(qint64 nmr, const QVariantHash &copies)
{
    // The stored report is loaded first and the offered values replace single fields in memory, so
    // nothing is written. OKTMO has a member of its own; put into the body it would be ignored,
    // because the check reads d.oktmo.
    Ndfl6FileData d = Load(nmr);
    for (auto it = copies.begin(); it != copies.end(); ++it) {
        if (it.key() == QLatin1String("OKTMO"))
            d.oktmo = it.value().toString();
        else
            d.body.insert(it.key(), it.value());
    }
    return Problems(d);
}

TRefusals TA16NDFL6_exp_class::Problems(const Ndfl6FileData &d)
{
    // Collects every reason instead of stopping at the first, so the user sees the whole list at
    // once.
    TRefusals out;
    const bool v502 = d.nmp >= 18000;
    const bool ul = d.text("LIC") == QLatin1String("ul");

    taxcheck::TaxOffice(out, QStringLiteral("КодНО"), QStringLiteral("получить в ИФНС"), d.text("IFNS2"));
    taxcheck::TaxOffice(out, QStringLiteral("ИФНС в имени файла"), QStringLiteral("Расчет направлен в ИФНС"),
                        d.text("IFNS1"));
    if (!d.dat.isValid())
        out << QStringLiteral("ДатаДок: не указана дата отчета");
    // PeriodCode is empty for an unknown month and also for an unknown LIKV mark, so both end
    // here.
    if (PeriodCode(d.ms2, d.text("LIKV")).isEmpty())
        out << QStringLiteral("Период: отчетный период \"%1\" неизвестен (нужен квартал 03, 06, 09 или 12)")
                   .arg(d.ms2.trimmed());
    if (d.god.trimmed().size() != 4)
        out << QStringLiteral("ОтчетГод: не указан год отчета");
    // WriteDocument pads the number to three digits, and padding does not shorten: 7 becomes
    // "007", but 1000 would come out with four.
    if (d.kor < 0 || d.kor > 999)
        out << QStringLiteral("НомКорр: номер корректировки %1 больше трех цифр").arg(d.kor);
    if (!PlaceCodes(d.nmp).contains(d.text("MESTO").trimmed()))
        out << QStringLiteral("ПоМесту (По месту) \"%1\": нет такого кода в формате %2 (допустимы %3)")
                   .arg(d.text("MESTO").trimmed(), FormVersion(d.nmp), PlaceCodes(d.nmp).join(QLatin1Char(' ')));
    // The agent's details are copies of the organisation card's (tagged with their
    // column: forming offers the card's value).
    const auto about = [&out](const char *column, const std::function<void()> &check) {
        out.Concerning(QLatin1String(column), check);
    };
    about("OKTMO", [&] { taxcheck::Oktmo(out, d.oktmo); });
    // The same split on LIC as in WriteDocument: each branch checks the required attributes that
    // the matching НПЮЛ or НПФЛ element will carry.
    if (ul) {
        about("ORG", [&] {
            taxcheck::Required(out, QStringLiteral("НаимОрг"), QStringLiteral("Наименование"), d.text("ORG"), 1000);
        });
        about("INN", [&] { taxcheck::InnOrganisation(out, d.text("INN")); });
        about("KPP", [&] { taxcheck::Kpp(out, d.text("KPP"), v502); });
    } else {
        about("INN", [&] { taxcheck::InnPerson(out, d.text("INN")); });
        about("FML", [&] {
            taxcheck::Required(out, QStringLiteral("Фамилия"), QStringLiteral("Физическое лицо [ФИО]"), d.text("FML"), 60);
        });
        about("IML", [&] {
            taxcheck::Required(out, QStringLiteral("Имя"), QStringLiteral("Физическое лицо: Имя"), d.text("IML"), 60);
        });
    }
    const QString otv = d.text("OTV").trimmed();
    if (otv != QLatin1String("1") && otv != QLatin1String("2"))
        out.Add(QStringLiteral("ПрПодп (Налоговый агент): не выбрано, кто подписывает"), {}, QStringLiteral("OTV"));
    if (signerNamed(d)) {
        about("FMO", [&] {
            taxcheck::Required(out, QStringLiteral("Подписант: Фамилия"), QStringLiteral("[ФИО]"), d.text("FMO"), 60);
        });
        about("IMO", [&] { taxcheck::Required(out, QStringLiteral("Подписант: Имя"), QStringLiteral("Имя"), d.text("IMO"), 60); });
    }
    // UNAM belongs to the report and is not among the copied fields, so this check runs without a
    // column tag.
    if (otv == QLatin1String("2"))
        taxcheck::Required(out, QStringLiteral("НаимДок"), QStringLiteral("Документ, подтвержд.полномочия"),
                           d.text("UNAM"), 120);
    // Needed because WriteDocument leaves out a rate without figures: with none left, ОбобщПоказ
    // would hold no СумСтавка at all.
    bool anyRate = false;
    for (const QString &r : TA16NDFL6_dm::Rates())
        anyRate = anyRate || rateHasData(d, r);
    if (!anyRate)
        out << QStringLiteral("Раздел 1: нет сумм ни по одной ставке (введите «Сумма начислен. дохода [020]» "
                              "на закладке ставки в окне отчета)");
    // An empty count passes. 9999999 is accepted and 10000000 refused; abs() applies the limit to
    // the digits, whatever the sign.
    const std::optional<Decimal> klic = Decimal::fromVariant(d.body.value(QStringLiteral("KLIC")));
    if (klic && klic->abs() > Decimal::fromInt(9999999))
        out << QStringLiteral("КолФЛДоход (Кол-во физ.лиц, получивших доход [060]) %1: больше семи цифр")
                   .arg(klic->toString());
    // A report without section 2 rows passes, and WriteDocument then omits ДохНал. Rows are
    // numbered from 1 in the message, in the order they were loaded.
    for (int i = 0; i < d.rows.size(); ++i) {
        const Ndfl6Row &r = d.rows.at(i);
        const QString whom = QStringLiteral("Раздел 2, строка %1").arg(i + 1);
        if (r.ddoh.isNull() || r.dudn.isNull() || r.dupn.isNull())
            out.Add(QStringLiteral("СумДата: не указана дата [100], [110] или [120]"), whom);
    }
    // Free texts are tested whatever LIC says, so a leftover surname on an organisation's report
    // is tested too.
    for (const char *f : {"ORG", "FML", "IML", "OTL", "FMO", "IMO", "OTO", "ORGO", "UNAM", "TLF"})
        taxcheck::CodePage(out, QLatin1String(f), d.text(f));
    return out;
}

void TA16NDFL6_exp_class::WriteDocument(TaxXmlWriter &w) const
{
    const Ndfl6FileData &d = m_data;
    // Hands over the raw variant, not text(), so the writer's converters see the stored type and
    // can tell null from a value.
    auto b = [&d](const char *c) { return d.body.value(QLatin1String(c)); };
    using W = TaxXmlWriter;
    const bool ul = d.text("LIC") == QLatin1String("ul");
    const QString otv = d.text("OTV");

    // Calls follow the order of the elements in the file. WriteEndTag takes no name, so each
    // element opened with WriteStartTagEnd needs exactly one WriteEndTag, while WriteEmptyTagEnd
    // closes its element itself; an extra or forgotten call shifts the nesting of all that
    // follows.
    w.BeginFile(m_name, FormVersion(d.nmp));
    w.BeginDocument(QString::fromLatin1(Knd),
                    {{QStringLiteral("ДатаДок"), W::DateText(d.dat)},
                     {QStringLiteral("Период"), PeriodCode(d.ms2, d.text("LIKV"))},
                     {QStringLiteral("ОтчетГод"), W::TrimmedText(d.god)},
                     {QStringLiteral("КодНО"), W::TrimmedText(b("IFNS2"))},
                     {QStringLiteral("НомКорр"), QStringLiteral("%1").arg(d.kor, 3, 10, QLatin1Char('0'))},
                     {QStringLiteral("ПоМесту"), W::StoredText(b("MESTO"))}});

    w.WriteBeginTag(QStringLiteral("СвНП"));
    // The last argument marks a required attribute. An optional one, such as Тлф below, is dropped
    // when empty.
    w.WriteAttribute(QStringLiteral("ОКТМО"), W::TrimmedText(d.oktmo), true);
    w.WriteAttribute(QStringLiteral("Тлф"), W::XmlText(b("TLF")), false);
    w.WriteStartTagEnd();
    if (ul) {
        w.WriteBeginTag(QStringLiteral("НПЮЛ"));
        w.WriteAttribute(QStringLiteral("НаимОрг"), W::XmlText(b("ORG")), true);
        w.WriteAttribute(QStringLiteral("ИННЮЛ"), W::TrimmedText(b("INN")), true);
        w.WriteAttribute(QStringLiteral("КПП"), W::TrimmedText(b("KPP")), true);
        w.WriteEmptyTagEnd();
    } else {
        w.WriteBeginTag(QStringLiteral("НПФЛ"));
        w.WriteAttribute(QStringLiteral("ИННФЛ"), W::TrimmedText(b("INN")), true);
        w.WriteStartTagEnd();
        w.WriteBeginTag(QStringLiteral("ФИО"));
        w.WriteAttribute(QStringLiteral("Фамилия"), W::XmlText(b("FML")), true);
        w.WriteAttribute(QStringLiteral("Имя"), W::XmlText(b("IML")), true);
        w.WriteAttribute(QStringLiteral("Отчество"), W::XmlText(b("OTL")), false);
        w.WriteEmptyTagEnd();
        w.WriteEndTag();   // НПФЛ
    }
    w.WriteEndTag();   // СвНП

    // A representative (OTV "2") gets both ФИО and СвПред, an organisation signing for itself (OTV
    // "1") only ФИО, and a person signing for himself an empty Подписант with just the ПрПодп
    // attribute.
    const bool named = signerNamed(d);
    const bool rep = otv.trimmed() == QLatin1String("2");
    w.WriteBeginTag(QStringLiteral("Подписант"));
    w.WriteAttribute(QStringLiteral("ПрПодп"), otv, true);
    if (!named && !rep) {
        w.WriteEmptyTagEnd();
    } else {
        w.WriteStartTagEnd();
        if (named) {
            w.WriteBeginTag(QStringLiteral("ФИО"));
            w.WriteAttribute(QStringLiteral("Фамилия"), W::XmlText(b("FMO")), true);
            w.WriteAttribute(QStringLiteral("Имя"), W::XmlText(b("IMO")), true);
            w.WriteAttribute(QStringLiteral("Отчество"), W::XmlText(b("OTO")), false);
            w.WriteEmptyTagEnd();
        }
        if (rep) {
            w.WriteBeginTag(QStringLiteral("СвПред"));
            w.WriteAttribute(QStringLiteral("НаимДок"), W::StoredText(b("UNAM")), true);
            w.WriteAttribute(QStringLiteral("НаимОрг"), W::StoredText(b("ORGO")), false);
            w.WriteEmptyTagEnd();
        }
        w.WriteEndTag();   // Подписант
    }

    w.WriteBeginTag(QStringLiteral("НДФЛ6"));
    w.WriteStartTagEnd();
    w.WriteBeginTag(QStringLiteral("ОбобщПоказ"));
    w.WriteAttribute(QStringLiteral("КолФЛДоход"), W::CountText(b("KLIC")), true);
    w.WriteAttribute(QStringLiteral("УдержНалИт"), W::CountText(b("UDN")), true);
    w.WriteAttribute(QStringLiteral("НеУдержНалИт"), W::CountText(b("NUN")), true);
    w.WriteAttribute(QStringLiteral("ВозврНалИт"), W::CountText(b("VOZV")), true);
    w.WriteStartTagEnd();
    for (const QString &r : TA16NDFL6_dm::Rates()) {
        // Skipped by the rule Problems uses. If only DOH13 is filled, the file has one СумСтавка,
        // for rate 13, with all its seven attributes.
        if (!rateHasData(d, r))
            continue;
        // Builds the column name from prefix and rate: v("DOH") for rate "13" reads DOH13.
        auto v = [&d, &r](const char *c) { return d.body.value(QLatin1String(c) + r); };
        w.WriteBeginTag(QStringLiteral("СумСтавка"));
        w.WriteAttribute(QStringLiteral("Ставка"), r, true);
        w.WriteAttribute(QStringLiteral("НачислДох"), W::MoneyText(v("DOH")), true);
        w.WriteAttribute(QStringLiteral("НачислДохДив"), W::MoneyText(v("DIV")), true);
        w.WriteAttribute(QStringLiteral("ВычетНал"), W::MoneyText(v("VIC")), true);
        w.WriteAttribute(QStringLiteral("ИсчислНал"), W::CountText(v("NAL")), true);
        w.WriteAttribute(QStringLiteral("ИсчислНалДив"), W::CountText(v("NAD")), true);
        w.WriteAttribute(QStringLiteral("АвансПлат"), W::CountText(v("AVA")), true);
        w.WriteEmptyTagEnd();
    }
    w.WriteEndTag();   // ОбобщПоказ
    // The schema wants at least one СумДата in ДохНал: without rows it is left out.
    if (!d.rows.isEmpty()) {
        w.WriteBeginTag(QStringLiteral("ДохНал"));
        w.WriteStartTagEnd();
        // The names are built once, before the loop, and shared by all the rows.
        const QString sd = QStringLiteral("СумДата"), a1 = QStringLiteral("ДатаФактДох"),
                      a2 = QStringLiteral("ДатаУдержНал"), a3 = QStringLiteral("СрокПрчслНал"),
                      a4 = QStringLiteral("ФактДоход"), a5 = QStringLiteral("УдержНал");
        for (const Ndfl6Row &row : d.rows) {
            w.WriteBeginTag(sd);
            w.WriteAttribute(a1, W::DateText(row.ddoh), true);
            w.WriteAttribute(a2, W::DateText(row.dudn), true);
            w.WriteAttribute(a3, W::DateText(row.dupn), true);
            w.WriteAttribute(a4, W::MoneyText(row.doh), true);
            w.WriteAttribute(a5, W::CountText(row.nal), true);
            w.WriteEmptyTagEnd();
        }
        w.WriteEndTag();   // ДохНал
    }
    w.WriteEndTag();   // НДФЛ6
    w.EndDocument();
}

void TA16NDFL6_exp_class::Run()
{
    // EmptyOnly leaves out an optional attribute only when it is empty, so zero sums are still
    // written. The document is produced inside the callback, while WriteTaxFile has the writer
    // open.
    WriteTaxFile(FilePath(), TaxOmission::EmptyOnly, [this](TaxXmlWriter &w) { WriteDocument(w); });
}

TRefusals TA16NDFL6_exp_class::CheckAndRun()
{
    // Refusals come back as the result, but a failure while writing still arrives as an exception;
    // a caller has to handle both.
    TRefusals problems = Problems(m_data);
    if (problems.isEmpty())
        Run();
    return problems;
}

// ------------------------------------------------------------ from the database

Ndfl6FileData TA16NDFL6_exp_class::Load(qint64 nmr)
{
    // A report that is not found leaves the defaults: nmp 0, an invalid date, an empty body.
    // Problems then refuses the data, so Load itself raises no error for it.
    Ndfl6FileData d;
    Database &db = zr_dm->db;
    {
        // Each query sits in its own block and is destroyed before the next one opens.
        Query q(db);
        q.prepare(QStringLiteral("select * from ANDFL6_REF(:NMR_)"));
        q.setParam(QStringLiteral("NMR_"), nmr);
        q.open();
        if (q.next()) {
            d.nmp = q.value(QStringLiteral("NMP")).toInt();
            d.dat = q.value(QStringLiteral("DAT")).toDate();
            d.god = q.value(QStringLiteral("GOD")).toString();
            d.ms2 = q.value(QStringLiteral("MS2")).toString();
            d.oktmo = q.value(QStringLiteral("OKTMO")).toString();
            d.kor = q.value(QStringLiteral("KOR")).toInt();
        }
    }
    {
        Query q(db);
        q.prepare(QStringLiteral("select * from A16NDFL6_REF(:NMR_)"));
        q.setParam(QStringLiteral("NMR_"), nmr);
        q.open();
        if (q.next())
            for (const QString &c : TA16NDFL6_dm::BodyColumns())
                d.body.insert(c, q.value(c));
    }
    {
        Query q(db);
        // The columns are named one by one because the values are read by position: 0 to 4 must
        // match the member order of Ndfl6Row.
        q.prepare(QStringLiteral("select DDOH, DUDN, DUPN, DOH, NAL from A16NDFL6A_SEL(:NMR_)"));
        q.setParam(QStringLiteral("NMR_"), nmr);
        q.open();
        while (q.next())
            d.rows.append({q.value(0), q.value(1), q.value(2), q.value(3), q.value(4)});
    }
    return d;
}

Ndfl6FileData TA16NDFL6_exp_class::LoadFromDataModules()
{
    // Only the key comes from the open dataset. Everything else is read from the database, so
    // edits not yet posted on screen do not reach the file.
    return Load(ANDFL6_dm->qANDFL6->value(QStringLiteral("NMR")).toLongLong());
}

TRefusals ExportNdfl6File(const QString &folder, const QString &name)
{
    return TA16NDFL6_exp_class(folder, name, TA16NDFL6_exp_class::LoadFromDataModules()).CheckAndRun();
}
