/*
 * Reads one register from the database, checks it against the rules of the tax file and writes it
 * as XML in the format of its year. For an export, Load builds the data, CheckAndRun gathers the
 * refusals from Problems, and Run writes only when there are none. Forming uses the same Problems
 * through Ndfl2FormingProblems, which first puts in the values about to be copied into the
 * register. The format table steers loading, checking and writing alike, so a change to the shape
 * of the documents has to be made in all three. The three writers share the helpers for the agent,
 * the recipient and the incomes.
 */
#include "ndfl/ndfl2/a10ndfl2_exp_class.h"
#include "core/address.h"

#include "core/taxxml.h"
#include "core/zr_dm.h"
#include "core/zrchecks.h"
#include "core/zrfuncs.h"
#include "ndfl/ndfl2/a10ndfl2_dm.h"
#include "ndfl/ndfl2/andfl2_dm.h"
#include "platform/common/codepage.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"

#include <QDir>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <algorithm>
#include <tuple>

// The same text names the file on disk and is passed to BeginFile, so the two cannot differ. With
// its parts unset it gives "__" and not an empty string, which is why Problems tests the parts and
// not the result.
QString Ndfl2FileData::fileName() const
{
    return fnm1 + QLatin1Char('_') + fnm2 + QLatin1Char('_') + fnm3;
}

const QVector<Ndfl2Format> &Ndfl2Formats()
{
    // The rows must stay in ascending order of their first year, because Ndfl2FormatFor keeps the
    // last row whose year has been reached. The third value picks the writer, and 5.02 and 5.03
    // share one.
    static const QVector<Ndfl2Format> formats = {
        {2010, "5.01", 501},
        {2011, "5.02", 502},
        {2013, "5.03", 502},
        {2015, "5.04", 504},
    };
    return formats;
}

const Ndfl2Format &Ndfl2FormatFor(int year)
{
    const QVector<Ndfl2Format> &f = Ndfl2Formats();
    // Starting from the first row gives an answer for years before the table too. For 2014 the
    // loop passes 2010, 2011 and 2013 and ends on 5.03; for 2016 it ends on 5.04; for 2009 the
    // first row, 5.01, stays.
    const Ndfl2Format *chosen = &f.first();
    for (const Ndfl2Format &row : f)
        if (year >= row.fromYear)
            chosen = &row;
    return *chosen;
}

TA10NDFL2_exp_class::TA10NDFL2_exp_class(const QString &folder, Ndfl2FileData data)
    : m_folder(folder), m_data(std::move(data))
{
}

QString TA10NDFL2_exp_class::FilePath() const
{
    return QDir(m_folder).filePath(m_data.fileName() + QStringLiteral(".xml"));
}

// Writes without checking anything. CheckAndRun is the entry that asks Problems first.
void TA10NDFL2_exp_class::Run()
{
    WriteTaxFile(FilePath(), TaxOmission::EmptyOnly, [this](TaxXmlWriter &w) { WriteDocument(w); });
}

TRefusals TA10NDFL2_exp_class::CheckAndRun()
{
    // The writing stage also demands what forming gives a register: the certificate numbers and
    // the file name. One refusal is enough to keep Run from being called, so no file is begun for
    // refused data.
    TRefusals problems = Problems(m_data, Stage::Writing);
    if (problems.isEmpty())
        Run();
    return problems;
}

void TA10NDFL2_exp_class::WriteDocument(TaxXmlWriter &w) const
{
    // Chosen by the writer number and not by the version text, so a new version with an unchanged
    // layout needs only a row in the table. A new writer number needs a case here, or it falls to
    // the 5.04 layout.
    switch (Ndfl2FormatFor(m_data.god).writer) {
    case 501:
        WriteNdfl2Xml501(w);
        break;
    case 502:
        WriteNdfl2Xml502(w);
        break;
    default:
        WriteNdfl2Xml504(w);
    }
}

namespace {

using W = TaxXmlWriter;

QString txt(const QString &v) { return W::XmlText(v); }
// Codes and numbers as stored or trimmed: escaped as well, so that no stored text
// can break the file.
QString trimmed(const QString &v) { return W::XmlText(v); }
QString stored(const QString &v) { return W::StoredText(v); }

// Pairs of a key of Address and its XML attribute. The order matters beyond the output: Problems
// goes through the rows by index, taking 0 and 1 as the postal index and the region, 2 to 5 as the
// long names and 6 to 8 as the short ones.
const char *kAddressParts[][2] = {{"Ind", "Индекс"},     {"Reg", "КодРегион"}, {"Rai", "Район"},
                                  {"Gor", "Город"},      {"Pun", "НаселПункт"}, {"Uli", "Улица"},
                                  {"Dom", "Дом"},        {"Kor", "Корпус"},    {"Kva", "Кварт"}};

// Sign 1 names the signer only for an organisation, since a person who signs for himself is
// already named in СвНАФЛ; sign 2 names the representative for both kinds of agent. writeAgent and
// Problems both ask here, so the name is required exactly when it is written.
bool signerNamed(const Ndfl2FileData &d)
{
    const QString otv = d.otv.trimmed();
    return (otv == QLatin1String("1") && d.organisation()) || otv == QLatin1String("2");
}

// One filled field is enough, so a half-filled notice counts as a notice and Problems can refuse
// it, instead of its being dropped from the file without a word.
bool hasNotice(const Ndfl2Certificate &c)
{
    return !c.udata.isNull() || !c.udoku.trimmed().isEmpty() || !c.uifns.trimmed().isEmpty();
}

} // namespace

// The territory argument is only the attribute's name, ОКАТО or ОКТМО; the value comes from the
// same okato field either way. The signer is asked for by the 5.04 writer alone.
void TA10NDFL2_exp_class::writeAgent(TaxXmlWriter &w, const char *territory, bool withSigner) const
{
    const Ndfl2FileData &d = m_data;
    if (withSigner) {
        const bool named = signerNamed(d);
        const bool rep = d.otv.trimmed() == QLatin1String("2");
        // An element is closed in one of two ways: WriteEmptyTagEnd ends it at once, while
        // WriteStartTagEnd opens it for children and needs its own WriteEndTag later. WriteEndTag
        // takes no name, so a missing or extra one shifts the nesting of everything after it.
        w.WriteBeginTag(QStringLiteral("Подписант"));
        w.WriteAttribute(QStringLiteral("ПрПодп"), stored(d.otv), true);
        // A representative always has named set as well, so the childless element remains for a
        // person who signs for himself, or for a sign that is neither 1 nor 2.
        if (!named && !rep) {
            w.WriteEmptyTagEnd();
        } else {
            w.WriteStartTagEnd();
            if (named) {
                w.WriteBeginTag(QStringLiteral("ФИО"));
                w.WriteAttribute(QStringLiteral("Фамилия"), txt(d.fmo), true);
                w.WriteAttribute(QStringLiteral("Имя"), txt(d.imo), true);
                w.WriteAttribute(QStringLiteral("Отчество"), txt(d.oto), false);
                w.WriteEmptyTagEnd();
            }
            if (rep) {
                w.WriteBeginTag(QStringLiteral("СвПред"));
                w.WriteAttribute(QStringLiteral("НаимДок"), txt(d.unam), true);
                w.WriteAttribute(QStringLiteral("НаимОрг"), txt(d.orgo), false);
                w.WriteEmptyTagEnd();
            }
            w.WriteEndTag();   // Подписант
        }
    }
    w.WriteBeginTag(QStringLiteral("СвНА"));
    w.WriteAttribute(QString::fromUtf8(territory), trimmed(d.okato), true);
    w.WriteAttribute(QStringLiteral("Тлф"), txt(d.tlf), false);
    w.WriteStartTagEnd();
    // The kind of agent decides the whole element: an organisation gives its name, INN and KPP, a
    // person gives an INN and a nested full name and has no KPP.
    if (d.organisation()) {
        w.WriteBeginTag(QStringLiteral("СвНАЮЛ"));
        w.WriteAttribute(QStringLiteral("НаимОрг"), txt(d.org), true);
        w.WriteAttribute(QStringLiteral("ИННЮЛ"), trimmed(d.inn), true);
        w.WriteAttribute(QStringLiteral("КПП"), trimmed(d.kpp), true);
        w.WriteEmptyTagEnd();
    } else {
        w.WriteBeginTag(QStringLiteral("СвНАФЛ"));
        w.WriteAttribute(QStringLiteral("ИННФЛ"), trimmed(d.inn), true);
        w.WriteStartTagEnd();
        w.WriteBeginTag(QStringLiteral("ФИО"));
        w.WriteAttribute(QStringLiteral("Фамилия"), txt(d.fml), true);
        w.WriteAttribute(QStringLiteral("Имя"), txt(d.iml), true);
        w.WriteAttribute(QStringLiteral("Отчество"), txt(d.otl), false);
        w.WriteEmptyTagEnd();
        w.WriteEndTag();   // СвНАФЛ
    }
    w.WriteEndTag();   // СвНА
}

// Takes the person's details from one certificate. The 5.01 writer passes the certificate being
// written; the later ones pass the person's first, because there one document covers all the
// person's rates.
void TA10NDFL2_exp_class::writeRecipient(TaxXmlWriter &w, const Ndfl2Certificate &c, int year) const
{
    w.WriteBeginTag(QStringLiteral("ПолучДох"));
    w.WriteAttribute(QStringLiteral("ИННФЛ"), trimmed(c.inn), false);
    // The status is not stored but worked out from the tax rate and the year. A rate that gives no
    // status comes back empty, and Problems refuses it before writing.
    w.WriteAttribute(QStringLiteral("Статус"), TA10NDFL2_dm::StatusCode(c.sta, year), true);
    w.WriteAttribute(QStringLiteral("ДатаРожд"), W::DateText(c.dr), true);
    w.WriteAttribute(QStringLiteral("Гражд"), trimmed(c.gra), true);
    w.WriteStartTagEnd();
    w.WriteBeginTag(QStringLiteral("ФИО"));
    w.WriteAttribute(QStringLiteral("Фамилия"), txt(c.fm), true);
    w.WriteAttribute(QStringLiteral("Имя"), txt(c.im), true);
    w.WriteAttribute(QStringLiteral("Отчество"), txt(c.ot), false);
    w.WriteEmptyTagEnd();
    w.WriteBeginTag(QStringLiteral("УдЛичнФЛ"));
    w.WriteAttribute(QStringLiteral("КодУдЛичн"), trimmed(c.kudl), true);
    w.WriteAttribute(QStringLiteral("СерНомДок"), txt(c.nudl), true);
    w.WriteEmptyTagEnd();
    // The address in Russia is stored as one text and split here. The element appears only when at
    // least one part is filled, so a person with a foreign address alone gets no empty АдрМЖРФ.
    // Problems uses the same test, so it checks the parts just when they are written.
    const Address parts = Address::Of(c.adrrf);
    bool anyPart = false;
    for (const auto &p : kAddressParts)
        anyPart = anyPart || !parts.value(QLatin1String(p[0])).isEmpty();
    if (anyPart) {
        w.WriteBeginTag(QStringLiteral("АдрМЖРФ"));
        for (const auto &p : kAddressParts)
            w.WriteAttribute(QString::fromUtf8(p[1]), txt(parts.value(QLatin1String(p[0]))), false);
        w.WriteEmptyTagEnd();
    }
    // Independent of the address in Russia: a person may have both elements, one or neither.
    // Either field alone opens this one, but Problems refuses a country code without a text and
    // the reverse, so a checked file carries the two together.
    if (!c.kodin.trimmed().isEmpty() || !c.adrin.trimmed().isEmpty()) {
        w.WriteBeginTag(QStringLiteral("АдрИНО"));
        w.WriteAttribute(QStringLiteral("КодСтр"), trimmed(c.kodin), false);
        w.WriteAttribute(QStringLiteral("АдрТекст"), txt(c.adrin), false);
        w.WriteEmptyTagEnd();
    }
    w.WriteEndTag();   // ПолучДох
}

// Writes one СведДох, the incomes and totals of one certificate. The rate is a separate argument
// because the 5.04 writer may give another one than the certificate stores, and totals504 picks
// the name and the attributes of the totals element.
void TA10NDFL2_exp_class::writeIncomes(TaxXmlWriter &w, const Ndfl2Certificate &c, int rate, bool totals504) const
{
    w.WriteBeginTag(QStringLiteral("СведДох"));
    w.WriteAttribute(QStringLiteral("Ставка"), QString::number(rate), true);
    w.WriteStartTagEnd();
    w.WriteBeginTag(QStringLiteral("ДохВыч"));
    w.WriteStartTagEnd();
    for (const Ndfl2Income &in : c.incomes) {
        w.WriteBeginTag(QStringLiteral("СвСумДох"));
        w.WriteAttribute(QStringLiteral("Месяц"), stored(in.mes), true);
        w.WriteAttribute(QStringLiteral("КодДоход"), stored(in.kod), true);
        w.WriteAttribute(QStringLiteral("СумДоход"), W::MoneyText(in.smm), true);
        // An income without deductions is closed as an empty element. The continue must skip the
        // rest, as the WriteEndTag below would otherwise close ДохВыч too early.
        if (in.deductions.isEmpty()) {
            w.WriteEmptyTagEnd();
            continue;
        }
        w.WriteStartTagEnd();
        for (const Ndfl2Deduction &v : in.deductions) {
            w.WriteBeginTag(QStringLiteral("СвСумВыч"));
            w.WriteAttribute(QStringLiteral("КодВычет"), stored(v.kod), true);
            w.WriteAttribute(QStringLiteral("СумВычет"), W::MoneyText(v.smm), true);
            w.WriteEmptyTagEnd();
        }
        w.WriteEndTag();   // СвСумДох
    }
    w.WriteEndTag();   // ДохВыч
    // The deductions of the table and the notice share one parent, which either of them opens. A
    // notice with an empty table would stand here alone, and that is a case Problems refuses.
    if (!c.table.isEmpty() || hasNotice(c)) {
        w.WriteBeginTag(QStringLiteral("НалВычССИ"));
        w.WriteStartTagEnd();
        for (const Ndfl2Deduction &v : c.table) {
            w.WriteBeginTag(QStringLiteral("ПредВычССИ"));
            w.WriteAttribute(QStringLiteral("КодВычет"), stored(v.kod), true);
            w.WriteAttribute(QStringLiteral("СумВычет"), W::MoneyText(v.smm), true);
            w.WriteEmptyTagEnd();
        }
        if (hasNotice(c)) {
            w.WriteBeginTag(QStringLiteral("УведИмущВыч"));
            w.WriteAttribute(QStringLiteral("НомерУвед"), txt(c.udoku), true);
            w.WriteAttribute(QStringLiteral("ДатаУвед"), W::DateText(c.udata), true);
            w.WriteAttribute(QStringLiteral("ИФНСУвед"), trimmed(c.uifns), true);
            w.WriteEmptyTagEnd();
        }
        w.WriteEndTag();   // НалВычССИ
    }
    const int year = m_data.god;
    w.WriteBeginTag(totals504 ? QStringLiteral("СумИтНалПер") : QStringLiteral("СГДНалПер"));
    w.WriteAttribute(QStringLiteral("СумДохОбщ"), W::MoneyText(c.sdo), true);
    w.WriteAttribute(QStringLiteral("НалБаза"), W::MoneyText(c.snb), true);
    w.WriteAttribute(QStringLiteral("НалИсчисл"), W::CountText(c.sni), true);
    // Written as a constant 0, and only in the 5.04 totals.
    if (totals504)
        w.WriteAttribute(QStringLiteral("АвансПлатФикс"), QStringLiteral("0"), true);
    w.WriteAttribute(QStringLiteral("НалУдерж"), W::CountText(c.snu), true);
    // The transferred tax is left out for 2010 and earlier. That is the same border at which
    // Ndfl2FormatFor moves from 5.01 to 5.02, so the 5.01 file is the one without it.
    if (year >= 2011)
        w.WriteAttribute(QStringLiteral("НалПеречисл"), W::CountText(c.sno), true);
    w.WriteAttribute(QStringLiteral("НалУдержЛиш"), W::CountText(c.snl), true);
    w.WriteAttribute(QStringLiteral("НалНеУдерж"), W::CountText(c.snn), true);
    w.WriteEmptyTagEnd();
    w.WriteEndTag();   // СведДох
}

// СвРекв of 5.02 on: the territory, the year, the sign and the agent's numbers.
void TA10NDFL2_exp_class::writeRequisites(TaxXmlWriter &w, const char *territory) const
{
    const Ndfl2FileData &d = m_data;
    w.WriteBeginTag(QStringLiteral("СвРекв"));
    w.WriteAttribute(QString::fromUtf8(territory), trimmed(d.okato), true);
    w.WriteAttribute(QStringLiteral("ОтчетГод"), QString::number(d.god), true);
    w.WriteAttribute(QStringLiteral("ПризнакФ"), trimmed(d.spp), true);
    w.WriteStartTagEnd();
    // The element's name and its attributes follow the same organisation test and must change
    // together: КПП exists only under СвЮЛ, and the INN attribute is called ИННЮЛ there and ИННФЛ
    // under СвФЛ.
    w.WriteBeginTag(d.organisation() ? QStringLiteral("СвЮЛ") : QStringLiteral("СвФЛ"));
    if (d.organisation()) {
        w.WriteAttribute(QStringLiteral("ИННЮЛ"), trimmed(d.inn), true);
        w.WriteAttribute(QStringLiteral("КПП"), trimmed(d.kpp), true);
    } else {
        w.WriteAttribute(QStringLiteral("ИННФЛ"), trimmed(d.inn), true);
    }
    w.WriteEmptyTagEnd();
    w.WriteEndTag();   // СвРекв
}

// Writes one Документ for each certificate, so a person taxed at 13 and at 35 percent appears in
// two documents, with the recipient repeated. СвРекв is short here, the territory and the year
// alone, and therefore does not go through writeRequisites.
void TA10NDFL2_exp_class::WriteNdfl2Xml501(TaxXmlWriter &w) const
{
    const Ndfl2FileData &d = m_data;
    w.BeginFile(d.fileName(), QStringLiteral("5.01"), QString::fromUtf8(ProgramVersion));
    w.WriteBeginTag(QStringLiteral("СвРекв"));
    w.WriteAttribute(QStringLiteral("ОКАТО"), trimmed(d.okato), true);
    w.WriteAttribute(QStringLiteral("ОтчетГод"), QString::number(d.god), true);
    w.WriteEmptyTagEnd();
    for (const Ndfl2Person &p : d.documents) {
        // For this format Load makes a separate entry for each certificate, so this loop normally
        // runs once. The number is taken from the certificate, while the later writers take it
        // from the person.
        for (const Ndfl2Certificate &c : p.certificates) {
            w.BeginDocument(QString::fromLatin1(Knd), {{QStringLiteral("ДатаДок"), W::DateText(d.dat)},
                                                       {QStringLiteral("ОтчетГод"), QString::number(d.god)},
                                                       {QStringLiteral("НомСпр"), QString::number(c.spn)},
                                                       {QStringLiteral("Признак"), trimmed(d.spp)},
                                                       {QStringLiteral("КодНО"), trimmed(d.ifns2)}});
            writeAgent(w, "ОКАТО", false);
            writeRecipient(w, c, d.god);
            writeIncomes(w, c, c.sta, false);
            w.WriteEndTag();   // Документ
        }
    }
    w.WriteEndTag();   // Файл
}

void TA10NDFL2_exp_class::WriteNdfl2Xml502(TaxXmlWriter &w) const
{
    const Ndfl2FileData &d = m_data;
    // The version is settled by the thousands of NMP: 12007 / 1000 is 12, which gives 5.02 with
    // ОКАТО, and 13002 / 1000 is 13, which gives 5.03 with ОКТМО. Only 11 and 12 lead to 5.02. The
    // year of the register has by then only brought the data to this writer.
    const int y = d.nmp / 1000;
    const bool v502 = y == 11 || y == 12;
    const char *territory = v502 ? "ОКАТО" : "ОКТМО";
    w.BeginFile(d.fileName(), v502 ? QStringLiteral("5.02") : QStringLiteral("5.03"), QString::fromUtf8(ProgramVersion));
    writeRequisites(w, territory);
    for (const Ndfl2Person &p : d.documents) {
        w.BeginDocument(QString::fromLatin1(Knd), {{QStringLiteral("ДатаДок"), W::DateText(d.dat)},
                                                   {QStringLiteral("ОтчетГод"), QString::number(d.god)},
                                                   {QStringLiteral("НомСпр"), QString::number(p.spn)},
                                                   {QStringLiteral("Признак"), trimmed(d.spp)},
                                                   {QStringLiteral("КодНО"), trimmed(d.ifns2)}});
        writeAgent(w, territory, false);
        writeRecipient(w, p.certificates.first(), d.god);
        // The certificates of a person differ by rate, and each becomes its own СведДох in the one
        // document: rates 13 and 35 give two blocks under a single number and a single recipient.
        for (const Ndfl2Certificate &c : p.certificates)
            writeIncomes(w, c, c.sta, false);
        w.WriteEndTag();   // Документ
    }
    w.WriteEndTag();   // Файл
}

void TA10NDFL2_exp_class::WriteNdfl2Xml504(TaxXmlWriter &w) const
{
    const Ndfl2FileData &d = m_data;
    // The version is read from the format table, so a further row with writer 504 would be written
    // here under its own version text.
    w.BeginFile(d.fileName(), QString::fromLatin1(Ndfl2FormatFor(d.god).version), QString::fromUtf8(ProgramVersion));
    writeRequisites(w, "ОКТМО");
    // Under correction 99 the documents name the person but carry no incomes. Problems skips its
    // income checks by the same condition, so a change here must be made there too.
    const bool noIncomes = d.korG == QLatin1String("99");
    for (const Ndfl2Person &p : d.documents) {
        w.BeginDocument(QString::fromLatin1(Knd), {{QStringLiteral("ДатаДок"), W::DateText(d.dat)},
                                                   {QStringLiteral("НомСпр"), QString::number(p.spn)},
                                                   {QStringLiteral("ОтчетГод"), QString::number(d.god)},
                                                   {QStringLiteral("Признак"), trimmed(d.spp)},
                                                   {QStringLiteral("НомКорр"), stored(d.korG)},
                                                   {QStringLiteral("КодНО"), trimmed(d.ifns2)}});
        writeAgent(w, "ОКТМО", true);
        writeRecipient(w, p.certificates.first(), d.god);
        if (!noIncomes)
            for (const Ndfl2Certificate &c : p.certificates)
                writeIncomes(w, c, c.sta == 9 ? 13 : c.sta, true);
        w.WriteEndTag();   // Документ
    }
    w.WriteEndTag();   // Файл
}

// ------------------------------------------------------------------------ checks

namespace {

// Accepts the characters 0 to 9 alone, while QChar::isDigit would let digits of other scripts
// through as well. Spaces are not forgiven, so callers trim first: "07" passes for two digits, "
// 7" and "7" do not.
bool digits(const QString &s, int minLen, int maxLen)
{
    if (s.size() < minLen || s.size() > maxLen)
        return false;
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

QString whomOf(const Ndfl2Certificate &c, TA10NDFL2_exp_class::Stage stage)
{
    return TA10NDFL2_exp_class::Whom(c.spn, c.fm, c.im, c.ot, stage);
}

} // namespace

// Builds the words by which a refusal names the certificate. While a register is being formed a
// certificate may still have number 0, and then the full name stands alone; with number 12, or at
// writing, the text begins with the number, as in "Номер 12, " and the name. The outer trim
// removes the space left by a missing patronymic.
QString TA10NDFL2_exp_class::Whom(int spn, const QString &fm, const QString &im, const QString &ot, Stage stage)
{
    const QString fio = (fm.trimmed() + QLatin1Char(' ') + im.trimmed() + QLatin1Char(' ') + ot.trimmed()).trimmed();
    if (stage == Stage::Forming && spn == 0)
        return fio;
    return QStringLiteral("Номер %1, %2").arg(spn).arg(fio);
}

// Gathers the reasons in one pass and does not stop at the first, so the user can mend them
// together. It works on the data it is given and reads no database, which lets forming check
// values not yet stored. The stage decides about numbers and the file name, which forming itself
// gives and which therefore cannot be demanded before it.
TRefusals TA10NDFL2_exp_class::Problems(const Ndfl2FileData &d, Stage stage)
{
    TRefusals out;
    const Ndfl2Format &format = Ndfl2FormatFor(d.god);
    const bool v504 = format.writer == 504;
    const bool ul = d.organisation();

    // The register.
    taxcheck::Oktmo(out, d.okato);
    taxcheck::TaxOffice(out, QStringLiteral("КодНО"), QStringLiteral("получить в ИФНС"), d.ifns2);
    if (d.spp.trimmed() != QLatin1String("1") && d.spp.trimmed() != QLatin1String("2"))
        out << QStringLiteral("ПризнакФ (Признак) \"%1\": нужно 1 или 2").arg(d.spp.trimmed());
    qsizetype documents = 0;
    // Counts the documents as the writers make them: three persons with two certificates each are
    // 6 documents for the 5.01 writer and 3 for the later ones.
    for (const Ndfl2Person &p : d.documents)
        documents += format.writer == 501 ? p.certificates.size() : 1;
    if (documents > MaxDocuments)
        out << QStringLiteral("Документ: %1 справок, в файле не больше %2").arg(documents).arg(MaxDocuments);
    if (stage == Stage::Writing && (d.fnm2.trimmed().isEmpty() || d.fnm3.trimmed().isEmpty()))
        out << QStringLiteral("ИдФайл \"%1\": имя файла не составлено (сформируйте реестр)").arg(d.fileName());

    // The agent and the signer.
    // The agent's details are copies of the organisation card's (tagged with their
    // column: forming offers the card's value).
    const auto about = [&out](const char *column, const std::function<void()> &check) {
        out.Concerning(QLatin1String(column), check);
    };
    // The two kinds of agent have different INN rules, and only an organisation has a KPP, so the
    // branches mirror what writeAgent puts into СвНАЮЛ and СвНАФЛ. The patronymic is not required.
    if (ul) {
        about("INN", [&] { taxcheck::InnOrganisation(out, d.inn); });
        about("KPP", [&] { taxcheck::Kpp(out, d.kpp, false); });
        about("ORG", [&] { taxcheck::Required(out, QStringLiteral("НаимОрг"), QStringLiteral("Наименование"), d.org, 1000); });
    } else {
        about("INN", [&] { taxcheck::InnPerson(out, d.inn); });
        about("FML", [&] {
            taxcheck::Required(out, QStringLiteral("Фамилия"), QStringLiteral("Налоговый агент [ФИО]"), d.fml, 60);
        });
        about("IML", [&] { taxcheck::Required(out, QStringLiteral("Имя"), QStringLiteral("Налоговый агент: Имя"), d.iml, 60); });
    }
    // The signer is checked for the 5.04 format alone, the only one whose writer asks writeAgent
    // for Подписант.
    if (v504) {
        const QString otv = d.otv.trimmed();
        if (otv != QLatin1String("1") && otv != QLatin1String("2"))
            out.Add(QStringLiteral("ПрПодп (Подписант): не выбрано, кто подписывает"), {}, QStringLiteral("OTV"));
        if (signerNamed(d)) {
            about("FMO", [&] { taxcheck::Required(out, QStringLiteral("Подписант: Фамилия"), QStringLiteral("[ФИО]"), d.fmo, 60); });
            about("IMO", [&] { taxcheck::Required(out, QStringLiteral("Подписант: Имя"), QStringLiteral("Имя"), d.imo, 60); });
        }
        // Carries no column, unlike its neighbours: UNAM is not among the columns of
        // Ndfl2CopiedFields, so there is no copied value for the refusal to point to. The
        // representative's organisation may stay empty.
        if (otv == QLatin1String("2"))
            taxcheck::Required(out, QStringLiteral("НаимДок"), QStringLiteral("Документ, подтвержд.полномочия"), d.unam,
                               120);
    }
    for (const auto &[caption, value] : QList<QPair<const char *, QString>>{
             {"НаимОрг", d.org}, {"Фамилия", d.fml}, {"Имя", d.iml}, {"Отчество", d.otl}, {"Тлф", d.tlf},
             {"Подписант: Фамилия", d.fmo}, {"Подписант: Имя", d.imo}, {"Подписант: Отчество", d.oto},
             {"НаимДок", d.unam}, {"СвПред: НаимОрг", d.orgo}})
        taxcheck::CodePage(out, QString::fromUtf8(caption), value);

    // The persons and their certificates.
    const bool incomesWritten = !(v504 && d.korG == QLatin1String("99"));
    // Goes through certificates and not persons, because the incomes belong to a certificate. The
    // person's own details are checked once where the file writes them once, so a wrong birth date
    // is not reported again for every rate.
    for (const Ndfl2Person &p : d.documents) {
        for (int i = 0; i < p.certificates.size(); ++i) {
            const Ndfl2Certificate &c = p.certificates.at(i);
            const QString whom = whomOf(c, stage);
            // The reasons are first collected without a name. The loop at the end of the
            // certificate adds whom to them, so the checks in between need not know about it.
            TRefusals person;
            // The recipient is written from the person's first certificate (each one in 2010).
            if (i == 0 || format.writer == 501) {
                if (stage == Stage::Writing && c.spn <= 0)
                    person << QStringLiteral("НомСпр: справка не пронумерована (сформируйте реестр)");
                // A correction names the certificate it corrects by that one's number.
                // Forming takes the number, so a person none of the corrected registers
                // holds is refused there; the file refuses a number that differs from it
                // (a correction formed before the number was taken).
                if (c.corrected && *c.corrected == 0 && stage == Stage::Forming)
                    person << QStringLiteral("НомСпр: нет справки, которую исправляет корректировка %1: работника нет "
                                             "в сформированных реестрах %2 года того же налогового агента (ИНН, КПП), "
                                             "%3 %4 и признака %5 с корректировкой меньше %1 (уберите его справку из "
                                             "корректировки: Del на строке работника в окне реестра; справку, которую "
                                             "подают впервые, подают в новом реестре с корректировкой 00: он продолжит "
                                             "номера справок года)")
                                  .arg(d.korG)
                                  .arg(d.god)
                                  .arg(d.god < 2013 ? QStringLiteral("ОКАТО") : QStringLiteral("ОКТМО"),
                                       d.okato.trimmed(), d.spp.trimmed());
                // Compared with the number that will stand in the file. If the corrected
                // certificate has number 14 and this person has 3, the file is refused; with 14 in
                // both it passes. An unset value, or the 0 that means nothing was found, is not
                // compared here.
                if (c.corrected && *c.corrected > 0 && *c.corrected != p.spn && stage == Stage::Writing)
                    person << QStringLiteral("НомСпр %1: справка, которую исправляет корректировка %2, имеет № %3 "
                                             "(в окне этого реестра, корректировки %2 от %4, расформируйте его и "
                                             "сформируйте заново: справка получит № %3)")
                                  .arg(p.spn)
                                  .arg(d.korG)
                                  .arg(*c.corrected)
                                  .arg(W::DateText(d.dat));
                if (TA10NDFL2_dm::StatusCode(c.sta, d.god).isEmpty())
                    person << QStringLiteral("Статус: ставка %1 не дает статуса налогоплательщика").arg(c.sta);
                // The person's values are copies of the employee card's (tagged: the
                // refusal names the card's field).
                const auto card = [&person](const char *column, const std::function<void()> &check) {
                    person.Concerning(requisites::PersonField(QStringLiteral("A10NDFL2A"), QLatin1String(column)), check);
                };
                // Tested through DateText, the conversion writeRecipient uses, so what is refused
                // is exactly a date that would be written empty.
                card("DR", [&] {
                    if (W::DateText(c.dr).isEmpty())
                        person << QStringLiteral("ДатаРожд: не указана дата рождения");
                });
                card("GRA", [&] {
                    if (!digits(c.gra.trimmed(), 3, 3))
                        person << QStringLiteral("Гражд \"%1\": нужно 3 цифры кода страны").arg(c.gra.trimmed());
                });
                card("FM", [&] { taxcheck::Required(person, QStringLiteral("Фамилия"), QStringLiteral("ФИО"), c.fm, 60); });
                card("IM", [&] { taxcheck::Required(person, QStringLiteral("Имя"), QStringLiteral("ФИО"), c.im, 60); });
                card("KUDL", [&] {
                    if (!digits(c.kudl.trimmed(), 2, 2))
                        person << QStringLiteral("КодУдЛичн \"%1\": нужно 2 цифры кода документа").arg(c.kudl.trimmed());
                });
                card("NUDL", [&] {
                    taxcheck::Required(person, QStringLiteral("СерНомДок"), QStringLiteral("Документ"), c.nudl, 25);
                });
                card("INN", [&] {
                    // The INN of a recipient may be missing, so only a filled one is checked. The
                    // list may already hold reasons about other fields, hence the comparison of
                    // sizes: InnProblem is asked only if InnPerson added nothing, and one wrong
                    // INN does not give two reasons.
                    if (!c.inn.trimmed().isEmpty()) {
                        const qsizetype found = person.size();
                        taxcheck::InnPerson(person, c.inn);
                        if (person.size() == found)
                            if (const QString wrong = InnProblem(c.inn.trimmed(), InnKind::Person); !wrong.isEmpty())
                                person << wrong;
                    }
                });
                const Address parts = Address::Of(c.adrrf);
                bool anyPart = false;
                for (const auto &pa : kAddressParts)
                    anyPart = anyPart || !parts.value(QLatin1String(pa[0])).isEmpty();
                if (anyPart)
                    card("ADRRF", [&] {
                        // When the address as a whole is refused, the checks of its parts are
                        // skipped, as they would only add further reasons for the same text.
                        if (AddAddressRefusal(person, parts, requisites::PersonField(QStringLiteral("A10NDFL2A"),
                                                                                     QStringLiteral("ADRRF"))))
                            return;
                        if (!digits(parts.value(QStringLiteral("Reg")), 2, 2))
                            person << QStringLiteral("АдрМЖРФ: КодРегион \"%1\": нужно 2 цифры")
                                          .arg(parts.value(QStringLiteral("Reg")));
                        // The postal index may be left out, but the region above may not: once any
                        // part is filled, a two-digit region is required.
                        const QString ind = parts.value(QStringLiteral("Ind"));
                        if (!ind.isEmpty() && !digits(ind, 6, 6))
                            person << QStringLiteral("АдрМЖРФ: Индекс \"%1\": нужно 6 цифр").arg(ind);
                        // Starts at 2 because the postal index and the region have just been
                        // checked. Rows 2 to 5, from the district to the street, may have 50
                        // characters, and rows 6 to 8, from the house to the flat, 20. A street of
                        // 50 characters passes, a house of 21 is refused.
                        for (int k = 2; k < 9; ++k) {
                            const QString v = parts.value(QLatin1String(kAddressParts[k][0]));
                            const int max = k < 6 ? 50 : 20;
                            if (v.size() > max)
                                person << QStringLiteral("АдрМЖРФ: %1 \"%2\": больше %3 знаков")
                                              .arg(QString::fromUtf8(kAddressParts[k][1]), v)
                                              .arg(max);
                        }
                    });
                const bool kodin = !c.kodin.trimmed().isEmpty(), adrin = !c.adrin.trimmed().isEmpty();
                // The one of the pair that is missing, or a country code not of three digits.
                card(kodin ? "ADRIN" : "KODIN", [&] {
                    if (kodin != adrin)
                        person << QStringLiteral("АдрИНО: нужны и КодСтр, и АдрТекст");
                });
                // Looks at the code only when both fields are filled, so half a pair gives the
                // reason above and not a second one about digits.
                card("KODIN", [&] {
                    if (kodin && adrin && !digits(c.kodin.trimmed(), 3, 3))
                        person << QStringLiteral("АдрИНО: КодСтр \"%1\": нужно 3 цифры").arg(c.kodin.trimmed());
                });
                // The address in Russia is checked here as the whole stored text and not by its
                // parts, so one bad character gives its reason under the name of the address.
                for (const auto &[caption, value] :
                     QList<QPair<const char *, QString>>{{"Фамилия", c.fm}, {"Имя", c.im}, {"Отчество", c.ot},
                                                         {"СерНомДок", c.nudl}, {"АдрМЖРФ", c.adrrf},
                                                         {"АдрТекст", c.adrin}})
                    taxcheck::CodePage(person, QString::fromUtf8(caption), value);
            }
            // Stands outside the block for the first certificate, so the incomes of every rate are
            // checked in each format. Only correction 99, which writes no incomes, skips it.
            if (incomesWritten) {
                if (c.incomes.isEmpty())
                    person << QStringLiteral("Справка (ставка %1): нет доходов (введите строки доходов справки: "
                                             "Backspace на справке в окне реестра открывает ее, в ней F2 — доходы, "
                                             "Ins — новая строка)").arg(c.sta);
                for (const Ndfl2Income &in : c.incomes) {
                    const QString m = in.mes.trimmed();
                    // The two-digit test comes first, so the conversion to a number always works.
                    // "1" fails for its length, "00" and "13" fail for the range, "01" to "12"
                    // pass.
                    if (!digits(m, 2, 2) || m.toInt() < 1 || m.toInt() > 12)
                        person << QStringLiteral("Месяц \"%1\" (доход %2): нужно 01-12").arg(m, in.kod.trimmed());
                    if (!digits(in.kod.trimmed(), 1, 4))
                        person << QStringLiteral("КодДоход \"%1\": нужно до 4 цифр").arg(in.kod.trimmed());
                    for (const Ndfl2Deduction &v : in.deductions)
                        if (!digits(v.kod.trimmed(), 1, 3))
                            person << QStringLiteral("КодВычет \"%1\": нужно до 3 цифр").arg(v.kod.trimmed());
                }
                for (const Ndfl2Deduction &v : c.table)
                    if (!digits(v.kod.trimmed(), 1, 3))
                        person << QStringLiteral("КодВычет \"%1\": нужно до 3 цифр").arg(v.kod.trimmed());
                if (hasNotice(c)) {
                    // Said in the card's words: the user mends it there, not in the file.
                    if (c.table.isEmpty())
                        person << QStringLiteral("Уведомление об ИмущВычете: нет вычетов (введите их в таблицу вычетов "
                                                 "справки: F3 в справке, Ins — новая строка; или очистите "
                                                 "уведомление)");
                    // Incomplete notices get one reason about the three fields together; the
                    // digits of the tax office are looked at only once all three are there.
                    if (c.udoku.trimmed().isEmpty() || W::DateText(c.udata).isEmpty() || c.uifns.trimmed().isEmpty())
                        person << QStringLiteral("Уведомление об ИмущВычете: нужны «№», «от» и «ИФНС» вместе");
                    else if (!digits(c.uifns.trimmed(), 4, 4))
                        person << QStringLiteral("Уведомление об ИмущВычете: «ИФНС» \"%1\": нужно 4 цифры")
                                      .arg(c.uifns.trimmed());
                    taxcheck::CodePage(person, QStringLiteral("Уведомление об ИмущВычете: «№»"), c.udoku);
                }
            }
            // Now each reason gets the name of its certificate and keeps the field it was tagged
            // with.
            for (const TRefusal &r : person.Items())
                out.Add(r.Reason, whom, r.Field);
        }
    }
    // A number names one person's certificate: two persons of the file under one
    // number (numbers given twice before, kept by a register formed then) are refused,
    // naming both.
    if (stage == Stage::Writing) {
        // The sorted map gives these refusals in ascending order of the numbers. The pointers lead
        // into the documents of d, which stays unchanged as long as the map is used.
        QMap<int, QList<const Ndfl2Certificate *>> holders;
        for (const Ndfl2Person &p : d.documents)
            if (p.spn > 0 && !p.certificates.isEmpty()) {
                QList<const Ndfl2Certificate *> &h = holders[p.spn];
                // A person is counted once for a number, whatever the number of entries, because
                // 5.01 data hold one entry for each certificate. Number 5 held twice by INS 10 has
                // one holder and is accepted; held by INS 10 and INS 11 it has two and is refused.
                if (std::none_of(h.begin(), h.end(), [&p](const Ndfl2Certificate *c) { return c->ins == p.ins; }))
                    h << &p.certificates.first();
            }
        for (auto it = holders.cbegin(); it != holders.cend(); ++it) {
            if (it.value().size() < 2)
                continue;
            QStringList names;
            for (const Ndfl2Certificate *c : it.value())
                names << QStringList{c->fm.trimmed(), c->im.trimmed(), c->ot.trimmed()}.join(QLatin1Char(' ')).trimmed();
            out << QStringLiteral("НомСпр %1: один номер у справок разных работников — %2; в файле номер справки не "
                                  "повторяется: расформируйте реестр, уберите справку одного из них (Del на его "
                                  "строке в окне реестра) и подайте ее в другом реестре")
                       .arg(it.key())
                       .arg(names.join(QStringLiteral(" и ")));
        }
    }
    return out;
}

// ------------------------------------------------------------ from the database

namespace {

// A null column becomes an empty string, which the checks treat as a field not filled in.
QString str(const Query &q, int i) { return q.isNull(i) ? QString() : q.value(i).toString(); }

} // namespace

// Reads the head of the register, the agent, the certificates and their lines, and then groups the
// certificates into documents as the format of the year needs them. Certificates are collected in
// one flat list first, so that lines and corrected numbers can be attached by NMA before the
// grouping. A number without a register gives data without documents.
Ndfl2FileData TA10NDFL2_exp_class::Load(qint64 nmr)
{
    Ndfl2FileData d;
    Database &db = zr_dm->db;
    {
        Query q(db, QStringLiteral("select GOD, NMP, DAT, OKATO, SPP, KOR, FNM1, FNM2, FNM3 from ANDFL2_REF(:N)"));
        q.setParam(QStringLiteral("N"), nmr);
        q.open();
        if (q.next()) {
            d.god = str(q, 0).trimmed().toInt();
            d.nmp = q.value(1).toInt();
            d.dat = q.value(2).toDate();
            d.okato = str(q, 3);
            d.spp = str(q, 4);
            // The correction number is kept as two digits: 0 becomes "00", 3 becomes "03", 99
            // stays "99". The comparisons with "00" and "99" elsewhere rely on this form.
            d.korG = QStringLiteral("%1").arg(q.value(5).toInt(), 2, 10, QLatin1Char('0'));
            d.fnm1 = str(q, 6);
            d.fnm2 = str(q, 7);
            d.fnm3 = str(q, 8);
        }
    }
    {
        Query q(db, QStringLiteral("select IFNS2, LIC, INN, KPP, ORG, FML, IML, OTL, TLF, OTV, FMO, IMO, OTO, UNAM, ORGO "
                                   "from A10NDFL2_REF(:N)"));
        q.setParam(QStringLiteral("N"), nmr);
        q.open();
        if (q.next()) {
            // The pointers stand in the order of the columns in the select above, and the loop
            // pairs them by position. A column added or moved in one place must be moved in the
            // other, and the 15 adjusted.
            QString *fields[] = {&d.ifns2, &d.lic, &d.inn, &d.kpp, &d.org, &d.fml, &d.iml, &d.otl,
                                 &d.tlf,   &d.otv, &d.fmo, &d.imo, &d.oto, &d.unam, &d.orgo};
            for (int i = 0; i < 15; ++i)
                *fields[i] = str(q, i);
        }
    }
    QVector<Ndfl2Certificate> certs;
    // Holds positions in certs and not pointers, because the vector moves its elements as it
    // grows. The positions are good only until the list is sorted or emptied below, so everything
    // looked up by NMA must be attached before that.
    QHash<qint64, int> byNma;
    {
        Query q(db, QStringLiteral("select NMA, INS, SPN, STA, FM, IM, OT, INN, DR, GRA, KUDL, NUDL, ADRRF, KODIN, "
                                   "ADRIN, SDO, SNB, SNI, SNU, SNO, SNL, SNN, UDATA, UDOKU, UIFNS from A10NDFL2A "
                                   "where NMR = :N order by SPN, FM, IM, OT, INS, STA, NMA"));
        q.setParam(QStringLiteral("N"), nmr);
        q.open();
        while (q.next()) {
            Ndfl2Certificate c;
            c.nma = q.value(0).toLongLong();
            c.ins = q.value(1).toLongLong();
            c.spn = q.value(2).toInt();
            c.sta = q.value(3).toInt();
            // The columns are read by position: 4 to 7 the names and INN, 8 the birth date, 9 to
            // 14 the citizenship, document and addresses, 15 to 21 the sums, 22 to 24 the notice.
            // A column inserted into the select shifts everything after it.
            QString *texts[] = {&c.fm, &c.im, &c.ot, &c.inn};
            for (int i = 0; i < 4; ++i)
                *texts[i] = str(q, 4 + i);
            c.dr = q.value(8);
            QString *more[] = {&c.gra, &c.kudl, &c.nudl, &c.adrrf, &c.kodin, &c.adrin};
            for (int i = 0; i < 6; ++i)
                *more[i] = str(q, 9 + i);
            // The sums stay as QVariant, so an empty sum is not turned into 0 here; how it is
            // shown is left to the text functions of the writer.
            QVariant *sums[] = {&c.sdo, &c.snb, &c.sni, &c.snu, &c.sno, &c.snl, &c.snn};
            for (int i = 0; i < 7; ++i)
                *sums[i] = q.value(15 + i);
            c.udata = q.value(22);
            c.udoku = str(q, 23);
            c.uifns = str(q, 24);
            // Must come before the append: the size is then the position the certificate is about
            // to take, and its NMA has not yet been moved away.
            byNma.insert(c.nma, int(certs.size()));
            certs.append(std::move(c));
        }
    }
    // An original register, "00", corrects nothing, so its certificates keep corrected unset and
    // both number checks in Problems pass over them.
    if (d.korG != QLatin1String("00")) {
        Query q(db, QStringLiteral("select NMA, SPN from A10NDFL2_KOR_SPN(:N)"));
        q.setParam(QStringLiteral("N"), nmr);
        q.open();
        // This leaves three states: unset when the procedure returns no row for the certificate, 0
        // when the row has no number, meaning that there is no certificate to correct, and
        // otherwise the number of the corrected one. Forming refuses the 0, and writing refuses a
        // positive number that differs.
        while (q.next())
            if (const auto it = byNma.constFind(q.value(0).toLongLong()); it != byNma.constEnd())
                certs[*it].corrected = q.isNull(1) ? 0 : q.value(1).toInt();
    }
    {
        // Every line of the register, each certificate's incomes in the order of the
        // income table (each followed by its attached deductions), then its deduction
        // table by code.
        Query q(db, QStringLiteral(
                        "select B.NMA, B.DXV, B.NBB, B.MES, B.KOD, B.SMM from A10NDFL2B B "
                        "join A10NDFL2A A on A.NMA = B.NMA left join A10NDFL2B I on I.NMB = B.NBB "
                        "where A.NMR = :N "
                        "order by B.NMA, B.DXV, COALESCE(I.MES, B.MES), COALESCE(I.KOD, B.KOD), "
                        "COALESCE(B.NBB, B.NMB), IIF(B.NBB IS NULL, 0, 1), B.KOD, B.NMB"));
        q.setParam(QStringLiteral("N"), nmr);
        q.open();
        while (q.next()) {
            const auto it = byNma.constFind(q.value(0).toLongLong());
            if (it == byNma.constEnd())
                continue;
            Ndfl2Certificate &c = certs[*it];
            const QString dxv = str(q, 1);
            // The kind "v" goes to the certificate's deduction table and "d" to its incomes with
            // their deductions. Other kinds are passed over.
            if (dxv == QLatin1String("v")) {
                c.table.append({str(q, 4), q.value(5)});
            } else if (dxv == QLatin1String("d")) {
                // An empty NBB marks an income; a filled one names the income a deduction belongs
                // to. The order of the query makes last() right: income NMB 7 and its deduction
                // with NBB 7 both sort under 7, the income with 0 and the deduction with 1, so the
                // income has just been added when its deduction arrives.
                if (q.isNull(2))
                    c.incomes.append({str(q, 3), str(q, 4), q.value(5), {}});
                else if (!c.incomes.isEmpty())
                    c.incomes.last().deductions.append({str(q, 4), q.value(5)});
            }
        }
    }
    // Sorted again because names are ordered by the Cp1251 comparison and not by the database. The
    // number comes first; where numbers are equal, as when they are all still 0, the full name
    // decides, then the rate, and at last NMA, which keeps the order the same from one run to the
    // next.
    if (Ndfl2FormatFor(d.god).writer == 501) {
        std::stable_sort(certs.begin(), certs.end(), [](const Ndfl2Certificate &a, const Ndfl2Certificate &b) {
            if (a.spn != b.spn)
                return a.spn < b.spn;
            if (const int c = Cp1251::compareFullNames(a.fm, a.im, a.ot, b.fm, b.im, b.ot))
                return c < 0;
            return std::tie(a.sta, a.nma) < std::tie(b.sta, b.nma);
        });
        // The braces are evaluated from left to right, so INS and SPN are read before the
        // certificate is moved. After this loop certs holds emptied objects and is not used again.
        for (Ndfl2Certificate &c : certs)
            d.documents.append({c.ins, c.spn, {std::move(c)}});
        return d;
    }
    // From 2011 one Документ per person, in the order of the register list.
    QHash<qint64, QVector<Ndfl2Certificate>> byPerson;
    // The certificates of a person keep the order of the query, which under one number and name
    // puts the lower rate first: 13 comes before 35. The first of them is the one the recipient is
    // written from.
    for (Ndfl2Certificate &c : certs)
        byPerson[c.ins].append(std::move(c));
    Query q(db, QStringLiteral("select INS, SPN from P_A11NDFL2R(:N)"));
    q.setParam(QStringLiteral("N"), nmr);
    q.open();
    // The register list decides the order of the persons and gives the number that goes into the
    // file, in place of the certificate's own. A person whose INS it does not return gets no
    // document.
    while (q.next()) {
        const qint64 ins = q.value(0).toLongLong();
        d.documents.append({ins, q.value(1).toInt(), byPerson.take(ins)});
    }
    return d;
}

// Exports the register on the current row of qANDFL2. Its data are read from the database at each
// call, and an empty answer means that nothing was refused.
TRefusals ExportNdfl2File(const QString &folder)
{
    const qint64 nmr = ANDFL2_dm->qANDFL2->value(QStringLiteral("NMR")).toLongLong();
    return TA10NDFL2_exp_class(folder, TA10NDFL2_exp_class::Load(nmr)).CheckAndRun();
}

// The columns of the register copied from the organisation card under the same names.
// Ndfl2FormingProblems maps the same twelve columns to the members of the data, so a column added
// here needs a line there, or its new value is passed over in the check.
const requisites::CopiedFields &Ndfl2CopiedFields()
{
    static const requisites::CopiedFields copied = requisites::SameColumns(
        QStringLiteral("A10NDFL2"), {QStringLiteral("LIC"), QStringLiteral("ORG"), QStringLiteral("FML"), QStringLiteral("IML"),
                                     QStringLiteral("OTL"), QStringLiteral("INN"), QStringLiteral("KPP"), QStringLiteral("TLF"),
                                     QStringLiteral("OTV"), QStringLiteral("FMO"), QStringLiteral("IMO"), QStringLiteral("OTO")});
    return copied;
}

// Describes which values of the register and its certificates are copies, so that they can be
// compared with the cards they came from.
requisites::Declaration Ndfl2Copies()
{
    requisites::Declaration d{.name = QStringLiteral("2-НДФЛ"), .organisation = Ndfl2CopiedFields()};
    // Each certificate copies its person's card: names, INN, birth date, citizenship,
    // document and the address in Russia or abroad.
    requisites::CopiedPersons persons{.table = QStringLiteral("A10NDFL2A")};
    for (const char *c : {"FM", "IM", "OT", "INN", "DR", "GRA", "KUDL", "NUDL", "KODIN", "ADRIN"})
        persons.fields.append({.column = QLatin1String(c)});
    // Set apart from the loop because the card calls this column ADR_P and not ADRRF, and because
    // its value is to be shown as an address, not as the raw stored text.
    persons.fields.append({.column = QStringLiteral("ADRRF"), .org = QStringLiteral("ADR_P"),
                           .shown = requisites::Copy::Shown::Address});
    d.persons = {persons};
    return d;
}

namespace {
// Nothing here refers to this object: its constructor, run during static initialisation, is what
// hands over Ndfl2Copies.
const requisites::Declared ndfl2Declared(&Ndfl2Copies);
}

// Checks a register before it is formed, as if the given values of the organisation card were
// already stored in it. Only the loaded data in memory are changed, so a refused forming leaves
// the database as it was.
TRefusals Ndfl2FormingProblems(qint64 nmr, const QVariantHash &copies)
{
    Ndfl2FileData d = TA10NDFL2_exp_class::Load(nmr);
    // Without documents there is nothing to check, so an empty register gives no refusals here,
    // not even about its agent.
    if (d.documents.isEmpty())
        return {};
    // The pointers lead into d, so d must stay in place until the values are put in.
    const QHash<QString, QString *> members = {
        {QStringLiteral("LIC"), &d.lic}, {QStringLiteral("ORG"), &d.org}, {QStringLiteral("FML"), &d.fml},
        {QStringLiteral("IML"), &d.iml}, {QStringLiteral("OTL"), &d.otl}, {QStringLiteral("INN"), &d.inn},
        {QStringLiteral("KPP"), &d.kpp}, {QStringLiteral("TLF"), &d.tlf}, {QStringLiteral("OTV"), &d.otv},
        {QStringLiteral("FMO"), &d.fmo}, {QStringLiteral("IMO"), &d.imo}, {QStringLiteral("OTO"), &d.oto}};
    // Each given value replaces the loaded one, even with an empty text, so a field cleared on the
    // card is refused as missing. For a column not in the map value() returns a null pointer, and
    // it is passed over.
    for (auto it = copies.begin(); it != copies.end(); ++it)
        if (QString *m = members.value(it.key()))
            *m = it.value().toString();
    return TA10NDFL2_exp_class::Problems(d, TA10NDFL2_exp_class::Stage::Forming);
}
