/*
 * Turns one stored contributions calculation into the tax office's XML file, or into the list of
 * reasons why it would be refused. Load gathers the register fields, the title row, the tariffs
 * and the persons with their category and additional rows into one RsvFileData; Problems checks
 * that snapshot and WriteDocument writes it, so both work on the same values. CheckAndWriteFile
 * keeps the order: the check first, and the writing only when no reason was found. Load leans on
 * shared state, the connection of zr_dm and the title dataset of A17RSV_dm, which it may reopen
 * for another report and then puts back.
 */
#include "rsv/a17rsv_exp_class.h"
#include "rsv/rsv_text.h"

#include "core/requisites.h"
#include "core/taxxml.h"
#include "core/zr_dm.h"
#include "core/zrchecks.h"
#include "platform/common/codepage.h"
#include "platform/common/decimal.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "rsv/a17rsv_calc.h"
#include "rsv/a17rsv_dm.h"
#include "rsv/arsv_dm.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_map>

using rsvcalc::Dec;

namespace {

using rsvtext::S;

// A missing column and a null both come back as an empty text, so callers can trim and compare
// without a null test. A misspelt column name therefore shows up as an empty value, not as an
// error.
QString str(const QVariantMap &m, const char *column)
{
    const QVariant v = m.value(QLatin1String(column));
    return v.isNull() ? QString() : v.toString();
}

// The pattern is put into a group between ^ and $, so that the anchors hold for each alternative.
// Without the group, 0[1-9]|1[0-6] would be anchored at the start only for its first half and at
// the end only for its second, and 019 would pass.
bool matches(const QString &value, const char *pattern)
{
    // Each pattern is compiled once: the checks run for every person of reports
    // of thousands.
    thread_local std::unordered_map<std::string_view, QRegularExpression> compiled;
    // The map's key is a view of the caller's characters, not a copy, so a pattern has to live as
    // long as the thread's map. String literals do; a pattern put together at run time would not.
    auto it = compiled.find(pattern);
    if (it == compiled.end())
        it = compiled.emplace(pattern, QRegularExpression(QStringLiteral("^(?:%1)$").arg(QLatin1String(pattern)))).first;
    return it->second.match(value).hasMatch();
}

// The categories of insured persons format 5.01 knows.
const QSet<QString> &Categories()
{
    // Built on the first call and shared afterwards. The codes are parted by exactly one blank: a
    // doubled blank would put an empty code into the set, and the category check would then accept
    // a row without a category. The blank closing the first piece of the literal keeps ВЖВЛ and
    // ВПНР from running together.
    static const QSet<QString> set = [] {
        const QStringList list = QStringLiteral(
            "КРС ХО ТВЭЗ ОДИТ ИЦС НР АСБ ЧЭС ПНЭД ТОР СПВЛ ВЖНР ВЖХО ВЖТЗ ВЖИТ ВЖЦС ВЖСБ ВЖЭС ВЖЭД ВЖКС ВЖТР ВЖВЛ "
            "ВПНР ВПХО ВПТЗ ВПИТ ВПЦС ВПСБ ВПВЛ ВПЭС ВПЭД ВПКС ВПТР").split(QLatin1Char(' '));
        return QSet<QString>(list.begin(), list.end());
    }();
    return set;
}

// The signer's name is wanted when OTV is 2, a representative, or when OTV is 1 and the payer is
// an organisation. An individual who signs for himself is already named as the payer. Problems and
// WriteDocument both ask here, so the name is demanded in just the cases in which it is written.
bool signerNamed(const RsvFileData &d)
{
    const QString otv = d.text("OTV").trimmed();
    return (otv == S("1") && d.text("LIC") == S("ul")) || otv == S("2");
}

// The columns of one month (1-3) of a 3.2.1 or 3.2.2 row, named once.
struct MonthColumns {
    // Indexed from 0, while the column names count the months from 1.
    QStringList month[3];
    explicit MonthColumns(std::initializer_list<const char *> stems)
    {
        // The month number is appended to each stem: VP, OP, GP and SV give VP2, OP2, GP2 and SV2
        // in month[1].
        for (int n = 0; n < 3; ++n)
            for (const char *stem : stems)
                month[n] << QLatin1String(stem) + QString::number(n + 1);
    }
};

const MonthColumns &CategoryColumns()
{
    // Built once, because the lists are asked for in loops over persons, rows and months.
    static const MonthColumns columns{"VP", "OP", "GP", "SV"};
    return columns;
}

const MonthColumns &AdditionalColumns()
{
    static const MonthColumns columns{"DP", "DV"};
    return columns;
}

// A month counts as written as soon as one of its amounts is not zero. The amounts are looked at
// singly and not added up, so 100 and -100 in one month still count, and so does a lone negative
// correction. n must be 1, 2 or 3, as it indexes the array directly.
bool monthWritten(const QVariantMap &row, const MonthColumns &columns, int n)
{
    for (const QString &c : columns.month[n - 1])
        if (!Dec(row.value(c)).isZero())
            return true;
    return false;
}

// Adds the three months of one stem over all the rows: VP1 to VP3 of 100, 0, 50 in one row and 0,
// 20, 0 in another give 170. Months that WriteDocument leaves out are added too, which does not
// disturb the total, since a month is left out only when its amounts are all zero.
Decimal sum(const QVector<QVariantMap> &rows, const char *stem)
{
    Decimal s(0, 2);
    for (const QVariantMap &r : rows)
        for (int n = 1; n <= 3; ++n)
            s += Dec(r.value(QLatin1String(stem) + QString::number(n)));
    return s;
}

// A null or a value that is no date converts to an invalid QDate and fails here, so callers need
// no separate test for a missing date. Both border years are accepted.
bool dateInRange(const QVariant &v)
{
    const QDate d = v.toDate();
    return d.isValid() && d.year() >= 1900 && d.year() <= 2099;
}

} // namespace

// Goes through str, so a null or absent title field reads as an empty text.
QString RsvFileData::text(const char *column) const
{
    return str(header, column);
}

// The data is taken over by value: what has been checked is what gets written, even if the report
// is changed in the database in between.
TA17RSV_exp_class::TA17RSV_exp_class(const QString &folder, const QString &name, RsvFileData data)
    : m_folder(folder), m_name(name), m_data(std::move(data))
{
}

// The extension is added here, so the name has to come without it.
QString TA17RSV_exp_class::FilePath() const
{
    return QDir(m_folder).filePath(m_name + QStringLiteral(".xml"));
}

// The month finds the position and a filled LIKV chooses the list: 09 gives 33, or 53 when LIKV is
// set, and a LIKV of 0 counts as set. One index serves all three lists, so they must keep the same
// length and order. Months are compared as text, so 9 without its zero is unknown; the empty
// result is what Problems reports as an unknown period.
QString TA17RSV_exp_class::PeriodCode(const QString &ms2, const QString &likv)
{
    static const QStringList months = {S("03"), S("06"), S("09"), S("12")};
    static const QStringList plain = {S("21"), S("31"), S("33"), S("34")};
    static const QStringList reorg = {S("51"), S("52"), S("53"), S("90")};
    const qsizetype i = months.indexOf(ms2.trimmed());
    if (i < 0)
        return {};
    return likv.trimmed().isEmpty() ? plain.at(i) : reorg.at(i);
}

// ms2 is the last month of the quarter and n the place within it: for 06 the calculation 6 - 3 + n
// gives 04, 05 and 06. A month that does not end a quarter, a text that is no number, or an n
// outside 1 to 3 gives an empty text.
QString TA17RSV_exp_class::MonthCode(const QString &ms2, int n)
{
    bool ok = false;
    const int last = ms2.trimmed().toInt(&ok);
    if (!ok || last % 3 != 0 || last < 3 || last > 12 || n < 1 || n > 3)
        return {};
    return QStringLiteral("%1").arg(last - 3 + n, 2, 10, QLatin1Char('0'));
}

// Takes off up to two closing dots, with the blanks around them: "62.01.." becomes 62.01 and "62.
// ." becomes 62. A third dot stays and makes OkvedValid refuse the code. The check and the file
// both use this form, so the code written is the code that was checked.
QString TA17RSV_exp_class::OkvedText(const QString &okved)
{
    QString t = okved.trimmed();
    for (int i = 0; i < 2 && t.endsWith(QLatin1Char('.')); ++i)
        t = t.chopped(1).trimmed();
    return t;
}

// The first pattern lets a third group follow a second group of one or two digits; the second
// pattern takes back the one-digit case. So 62.0 and 62.01.1 pass, while 62.0.1 does not.
bool TA17RSV_exp_class::OkvedValid(const QString &okved)
{
    const QString t = OkvedText(okved);
    return matches(t, "[0-9]{2}(\\.[0-9]{1,2}(\\.[0-9]{1,2})?)?") && !matches(t, "[0-9]{2}\\.[0-9]\\.[0-9]{1,2}");
}

// The two kinds of payer have separate lists, so a code that is right for an organisation is
// refused for an individual. Problems compares the codes and quotes them in its message; the
// titles begin with the code and are for display. Code 112 also decides which payer element
// WriteDocument writes.
const QVector<TA17RSV_exp_class::Place> &TA17RSV_exp_class::Places(bool organisation)
{
    static const QVector<Place> organisations = {
        {S("214"), QStringLiteral("214 нахождения российской организации")},
        {S("216"), QStringLiteral("216 учета в качестве крупнейшего налогоплательщика")},
        {S("217"), QStringLiteral("217 учета правоприемника российской организации")},
        {S("222"), QStringLiteral("222 учета обособленного подразделения российской организации")},
        {S("335"), QStringLiteral("335 нахождения обособленного подразделения иностранной организации в РФ")},
        {S("350"), QStringLiteral("350 учета международной организации в РФ")}};
    static const QVector<Place> individuals = {
        {S("112"), QStringLiteral("112 жительства физ.лица, не признаваемого ИП")},
        {S("120"), QStringLiteral("120 жительства индивидуального предпринимателя")},
        {S("121"), QStringLiteral("121 жительства адвоката")},
        {S("122"), QStringLiteral("122 жительства нотариуса")}};
    return organisation ? organisations : individuals;
}

// The comparison is exact apart from outer blanks. The empty text for anything but m and g is the
// sign by which Problems finds that the sex is not given.
QString TA17RSV_exp_class::SexCode(const QString &mg)
{
    const QString m = mg.trimmed();
    return m == S("m") ? S("1") : m == S("g") ? S("2") : QString();
}

// Drops blanks and hyphens and groups the digits anew: 12345678901 and 123-456-789 01 both become
// 123-456-789-01. Another character, or a count of digits other than 11, gives an empty text,
// which Problems takes as a wrong shape. Only the shape is judged here; the number itself goes to
// SnilsProblem.
QString TA17RSV_exp_class::SnilsText(const QString &nst)
{
    QString digits;
    for (QChar c : nst)
        if (c.isDigit())
            digits += c;
        else if (!c.isSpace() && c != QLatin1Char('-'))
            return {};
    if (digits.size() != 11)
        return {};
    return digits.left(3) + QLatin1Char('-') + digits.mid(3, 3) + QLatin1Char('-') + digits.mid(6, 3) + QLatin1Char('-')
           + digits.mid(9, 2);
}

// Names the person a refusal belongs to. The number is shown only when it is above zero and brings
// its own blank, so a person without one gets no doubled blank. Both parts are filled in by one
// arg call: with two calls in a row, a % and digit typed into a name could be taken for a
// placeholder.
QString TA17RSV_exp_class::PersonName(const RsvPerson &p)
{
    const int n = p.row.value(S("NPP")).toInt();
    const QString npp = n > 0 ? QString::number(n) : QString();
    return QStringLiteral("Работник %1%2")
        .arg(npp.isEmpty() ? QString() : npp + QLatin1Char(' '),
             rsvcalc::FiosText(str(p.row, "FM"), str(p.row, "IM"), str(p.row, "OT")));
}

// Gathers all the reasons and does not stop at the first, so that the user can mend them in one
// go; an empty list is the leave to write. The title fields come first, then the tariffs and
// Appendix 5, then the persons one after another. A rule changed here usually has its counterpart
// in WriteDocument, which writes the values without checking them again.
TRefusals TA17RSV_exp_class::Problems(const RsvFileData &d)
{
    TRefusals out;
    const bool ul = d.text("LIC") == S("ul");
    taxcheck::TaxOffice(out, QStringLiteral("КодНО"), QStringLiteral("получить в ИФНС"), d.text("IFNS2"));
    taxcheck::TaxOffice(out, QStringLiteral("ИФНС в имени файла"), QStringLiteral("Расчет направлен в ИФНС"),
                        d.text("IFNS1"));
    out.Concerning(S("OKTMO"), [&] { taxcheck::Oktmo(out, d.oktmo); });
    if (!dateInRange(d.dat))
        out << QStringLiteral("ДатаДок (Дата): дата отчета не указана или вне 1900-2099");
    if (PeriodCode(d.ms2, d.text("LIKV")).isEmpty())
        out << QStringLiteral("Период: отчетный период \"%1\" неизвестен (нужен квартал 03, 06, 09 или 12)")
                   .arg(d.ms2.trimmed());
    // The file writes this number with three digits, 5 as 005, so 0 to 999 is the range that fits.
    if (d.kor < 0 || d.kor > 999)
        out << QStringLiteral("НомКорр: номер корректировки %1 больше трех цифр").arg(d.kor);
    const QString mesto = d.text("MESTO").trimmed();
    QStringList places;
    for (const Place &p : Places(ul))
        places << p.code;
    if (!places.contains(mesto))
        out << QStringLiteral("ПоМесту (По месту) \"%1\": код не принимается для %2 (допустимы %3)")
                   .arg(mesto, ul ? QStringLiteral("организации") : QStringLiteral("физического лица"),
                        places.join(QLatin1Char(' ')));
    // The report's code is the organisation's (read-only on the card): forming offers
    // the organisation's present code, or names its card as the place to mend it.
    if (!OkvedValid(d.text("OKVED2")))
        out.Add(QStringLiteral("ОКВЭД (ОКВЭД2) \"%1\": нужен код вида NN, NN.N, NN.NN, NN.NN.N или NN.NN.NN")
                    .arg(OkvedText(d.text("OKVED2"))),
                {}, S("OKVED2"));
    if (ul) {
        out.Concerning(S("ORG"), [&] {
            taxcheck::Required(out, QStringLiteral("НаимОрг"), QStringLiteral("Наименование"), d.text("ORG"), 1000);
        });
        // The two alternatives at the start admit any pair of digits but 00: 01 passes by the
        // first, 10 by the second. The KPP pattern begins the same way and also allows capital
        // Latin letters in its fifth and sixth places.
        if (!matches(d.text("INN").trimmed(), "([0-9][1-9]|[1-9][0-9])[0-9]{8}"))
            out.Add(QStringLiteral("ИННЮЛ (ИНН) \"%1\": нужны 10 цифр, не начинающиеся с 00").arg(d.text("INN").trimmed()),
                    {}, S("INN"));
        if (!matches(d.text("KPP").trimmed(), "([0-9][1-9]|[1-9][0-9])[0-9]{2}[0-9A-Z]{2}[0-9]{3}"))
            out.Add(QStringLiteral("КПП \"%1\": нужны 9 знаков (NNNNXXNNN)").arg(d.text("KPP").trimmed()), {}, S("KPP"));
        const QString likv = d.text("LIKV").trimmed();
        // An empty LIKV means no reorganisation, and the numbers INNL and KPPL are then not looked
        // at. Code 0 must come without them, and codes 1 to 7 need both. An unknown code ends the
        // chain at its first branch, so the numbers are not complained of until the code itself is
        // right.
        if (!likv.isEmpty()) {
            const bool numbers = !d.text("INNL").trimmed().isEmpty() || !d.text("KPPL").trimmed().isEmpty();
            if (!matches(likv, "[0-7]"))
                out << QStringLiteral("ФормРеорг (Реорганизация) \"%1\": нет такого кода").arg(likv);
            else if (likv == S("0") && numbers)
                out << QStringLiteral("ФормРеорг 0 (ликвидация): ИНН и КПП реорганизованной организации не указываются");
            else if (likv != S("0")) {
                if (!matches(d.text("INNL").trimmed(), "([0-9][1-9]|[1-9][0-9])[0-9]{8}"))
                    out << QStringLiteral("ИННЮЛ реорганизованной организации \"%1\": нужны 10 цифр")
                               .arg(d.text("INNL").trimmed());
                if (!matches(d.text("KPPL").trimmed(), "([0-9][1-9]|[1-9][0-9])[0-9]{2}[0-9A-Z]{2}[0-9]{3}"))
                    out << QStringLiteral("КПП реорганизованной организации \"%1\": нужны 9 знаков")
                               .arg(d.text("KPPL").trimmed());
            }
        }
    } else {
        // For an individual the surname and first name are demanded, but not the patronymic, which
        // not everyone has.
        out.Concerning(S("INN"), [&] { taxcheck::InnPerson(out, d.text("INN")); });
        out.Concerning(S("FML"), [&] {
            taxcheck::Required(out, QStringLiteral("Фамилия"), QStringLiteral("Физическое лицо [ФИО]"), d.text("FML"), 60);
        });
        out.Concerning(S("IML"), [&] {
            taxcheck::Required(out, QStringLiteral("Имя"), QStringLiteral("Физическое лицо: Имя"), d.text("IML"), 60);
        });
    }
    // Without a valid choice only this one reason is given: signerNamed is then false, and the
    // signer's name and document are not asked for until it is known who signs.
    const QString otv = d.text("OTV").trimmed();
    if (otv != S("1") && otv != S("2"))
        out.Add(QStringLiteral("ПрПодп (Отчеты подтверждает): не выбрано, кто подписывает"), {}, S("OTV"));
    if (signerNamed(d)) {
        out.Concerning(S("FMO"), [&] {
            taxcheck::Required(out, QStringLiteral("Подписант: Фамилия"), QStringLiteral("[ФИО]"), d.text("FMO"), 60);
        });
        out.Concerning(S("IMO"), [&] {
            taxcheck::Required(out, QStringLiteral("Подписант: Имя"), QStringLiteral("Имя"), d.text("IMO"), 60);
        });
    }
    if (otv == S("2"))
        taxcheck::Required(out, QStringLiteral("НаимДок"), QStringLiteral("Документ, подтвержд.полномочия"), d.text("UNAM"), 120);

    if (d.tariffs.isEmpty())
        out << QStringLiteral("Приложение 1: нет ни одного тарифа");
    // Accepts 01 to 16. The code is tested without its outer blanks, but the message quotes it as
    // stored.
    for (const QVariantMap &t : d.tariffs)
        if (!matches(str(t, "TAR").trimmed(), "0[1-9]|1[0-6]"))
            out << QStringLiteral("ТарифПлат \"%1\" (Приложение 1): нет такого кода в формате 5.01").arg(str(t, "TAR"));

    // The appendix is checked under the same mark by which WriteDocument writes it, so values left
    // behind in an appendix that is not marked do not hold up the report.
    if (d.text("R1P05_P") == S("*")) {
        if (!dateInRange(d.header.value(S("P5P0502"))) || d.text("P5P0503").trimmed().isEmpty())
            out << QStringLiteral("Приложение 5, строка 050: нужны дата и номер записи в реестре");
        // Decimal(99999, 2) is 99999 hundredths, that is 999.99. The absolute value is compared,
        // so -1000.00 is refused like 1000.00.
        for (const char *f : {"P5P0402", "P5P0403"})
            if (Dec(d.header.value(QLatin1String(f))).abs() > Decimal(99999, 2))
                out << QStringLiteral("Приложение 5, строка 040: доля %1 больше 999.99").arg(d.text(f));
    }

    // The person's columns, named once for every person.
    static const QString cNst = S("NST"), cInn = S("INN"), cDr = S("DR"), cGra = S("GRA"), cKudl = S("KUDL"),
                         cNudl = S("NUDL"), cFm = S("FM"), cIm = S("IM"), cOt = S("OT"), cMg = S("MG"),
                         cNpp = S("NPP"), cKat = S("KAT"), cTar = S("TAR");
    for (const RsvPerson &p : d.persons) {
        const QString whom = PersonName(p);
        auto t = [&p](const QString &c) { return p.row.value(c).toString().trimmed(); };
        const QString nst = t(cNst), inn = t(cInn), gra = t(cGra), kudl = t(cKudl), nudl = t(cNudl);
        // The persons are read from the employee book: a refusal of a person's value
        // names the employee card's field where it is mended.
        const auto refuse = [&out, &whom](const QString &reason, const QString &column) {
            out.Add(reason + QStringLiteral(" (исправьте: %1%2)")
                                 .arg(requisites::CloseWindowWords(),
                                      requisites::OnEmployeeCard(requisites::EmployeeCardCaption(column))),
                    whom);
        };
        // The shape comes first, so SnilsProblem only ever receives the grouped form of 11 digits,
        // and a person gets at most one reason for this number.
        if (SnilsText(nst).isEmpty())
            refuse(QStringLiteral("СНИЛС \"%1\": нужны 11 цифр").arg(nst), cNst);
        else if (const QString wrong = SnilsProblem(SnilsText(nst)); !wrong.isEmpty())
            refuse(wrong, cNst);
        // An empty number is allowed by the digit test, as a person need not have one, but it
        // still goes on to InnProblem; that function has to accept an empty text for such a person
        // to pass. A filled number of the wrong shape stops at the first reason.
        if (!inn.isEmpty() && !matches(inn, "[0-9]{12}"))
            refuse(QStringLiteral("ИНН \"%1\": нужны 12 цифр").arg(inn), cInn);
        else if (const QString wrong = InnProblem(inn, InnKind::Person); !wrong.isEmpty())
            refuse(wrong, cInn);
        if (!dateInRange(p.row.value(cDr)))
            refuse(QStringLiteral("Дата рождения не указана"), cDr);
        if (!matches(gra, "[0-9]{3}"))
            refuse(QStringLiteral("Гражданство \"%1\": нужны 3 цифры").arg(gra), cGra);
        if (!matches(kudl, "[0-9]{2}"))
            refuse(QStringLiteral("Код документа \"%1\": нужны 2 цифры").arg(kudl), cKudl);
        // The length is that of the trimmed text, so outer blanks do not use up the 25 characters.
        if (nudl.isEmpty() || nudl.size() > 25)
            refuse(QStringLiteral("Серия и номер документа: нужно от 1 до 25 знаков"), cNudl);
        // One reason serves both names. It points to the surname's field when that is empty,
        // otherwise to the first name's.
        if (t(cFm).isEmpty() || t(cIm).isEmpty())
            refuse(QStringLiteral("Фамилия и имя обязательны"), t(cFm).isEmpty() ? cFm : cIm);
        if (SexCode(t(cMg)).isEmpty())
            refuse(QStringLiteral("Пол не указан"), cMg);
        // Added directly and not through refuse, which would send the user to the employee card,
        // where there is no number to mend. Load with Persons::AsFormed numbers from 1, so this
        // reason can only come up for data whose numbers were read as stored.
        if (p.row.value(cNpp).toInt() <= 0)
            out.Add(QStringLiteral("нет номера: отчет не сформирован"), whom);
        // Marks the months in which at least one category row has an amount. The additional rows
        // are held against these marks, so all the categories must be gone through first.
        bool categoryMonth[3] = {false, false, false};
        for (const QVariantMap &c : p.categories) {
            const QString code = c.value(cKat).toString().trimmed();
            if (!Categories().contains(code))
                out.Add(QStringLiteral("Категория \"%1\": нет в формате 5.01").arg(code), whom);
            for (int n = 1; n <= 3; ++n)
                if (monthWritten(c, CategoryColumns(), n))
                    categoryMonth[n - 1] = true;
        }
        for (const QVariantMap &a : p.additional) {
            const QString tar = a.value(cTar).toString().trimmed();
            if (!matches(tar, "2[1-9]"))
                out.Add(QStringLiteral("Доп. тариф \"%1\": нужен код 21-29").arg(tar), whom);
            // An additional amount needs a category amount in the same month, from whichever
            // category row. With category amounts in month 1 only, an additional amount in month 2
            // is refused. The rule also protects the writing: the additional part is nested in the
            // category part, and a person without category amounts would lose it from the file.
            for (int n = 1; n <= 3; ++n)
                if (monthWritten(a, AdditionalColumns(), n) && !categoryMonth[n - 1])
                    out.Add(QStringLiteral("Доп. тариф %1, месяц %2: нет выплат по категории в этом месяце").arg(tar).arg(n),
                            whom);
        }
        for (const QString &f : {cFm, cIm, cOt, cNudl})
            taxcheck::CodePage(out, whom, p.row.value(f).toString());
    }
    // Texts the file takes over as they were typed, tested whether or not their part of the file
    // is going to be written. A further free text given to WriteDocument has to be named here too
    // if its characters are to be tested.
    for (const char *f : {"ORG", "FML", "IML", "OTL", "FMO", "IMO", "OTO", "ORGO", "UNAM", "TLF", "P5P0503"})
        taxcheck::CodePage(out, QLatin1String(f), d.text(f));
    return out;
}

// Writes the whole document in one pass: payer, signer, Section 1 with its appendices, then the
// persons. An element without children is closed by WriteEmptyTagEnd; one with children needs
// WriteStartTagEnd and later its own WriteEndTag, and each branch has to keep these pairs or the
// elements after it land at the wrong level. Nothing is checked here: an unknown quarter, for
// example, would simply give an empty period.
void TA17RSV_exp_class::WriteDocument(TaxXmlWriter &w) const
{
    const RsvFileData &d = m_data;
    using W = TaxXmlWriter;
    auto h = [&d](const char *c) { return d.header.value(QLatin1String(c)); };
    const bool ul = d.text("LIC") == S("ul");
    const QString otv = d.text("OTV").trimmed();
    // Period, correction number, year and date are worked out once, because each person's element
    // repeats them and must agree with the document's head.
    const QString period = PeriodCode(d.ms2, d.text("LIKV"));
    const QString kor = QStringLiteral("%1").arg(d.kor, 3, 10, QLatin1Char('0'));
    const QString god = W::TrimmedText(d.god);
    const QString date = W::DateText(d.dat);

    // m_fileId, when set, replaces the name only inside the document; FilePath goes on using
    // m_name for the file on disk.
    w.BeginFile(m_fileId.isEmpty() ? m_name : m_fileId, QLatin1String(FormVersion));
    w.BeginDocument(QLatin1String(Knd), {{QStringLiteral("ДатаДок"), date},
                                         {QStringLiteral("НомКорр"), kor},
                                         {QStringLiteral("Период"), period},
                                         {QStringLiteral("ОтчетГод"), god},
                                         {QStringLiteral("КодНО"), W::TrimmedText(h("IFNS2"))},
                                         {QStringLiteral("ПоМесту"), W::XmlText(h("MESTO"))}});

    // 1-3: the payer.
    w.WriteBeginTag(QStringLiteral("СвНП"));
    w.WriteAttribute(QStringLiteral("ОКВЭД"), OkvedText(d.text("OKVED2")), true);
    w.WriteAttribute(QStringLiteral("Тлф"), W::XmlText(h("TLF")), false);
    w.WriteStartTagEnd();
    if (ul) {
        const QString likv = d.text("LIKV").trimmed();
        w.WriteBeginTag(QStringLiteral("НПЮЛ"));
        w.WriteAttribute(QStringLiteral("НаимОрг"), W::XmlText(h("ORG")), true);
        w.WriteAttribute(QStringLiteral("ИННЮЛ"), W::TrimmedText(h("INN")), true);
        w.WriteAttribute(QStringLiteral("КПП"), W::TrimmedText(h("KPP")), true);
        // Without a reorganisation НПЮЛ has attributes only and is closed at once. With one it
        // gets a child and therefore an end tag of its own. The child's two numbers are optional,
        // since code 0, liquidation, comes without them.
        if (likv.isEmpty()) {
            w.WriteEmptyTagEnd();
        } else {
            w.WriteStartTagEnd();
            w.WriteBeginTag(QStringLiteral("СвРеоргЮЛ"));
            w.WriteAttribute(QStringLiteral("ФормРеорг"), likv, true);
            w.WriteAttribute(QStringLiteral("ИННЮЛ"), W::TrimmedText(h("INNL")), false);
            w.WriteAttribute(QStringLiteral("КПП"), W::TrimmedText(h("KPPL")), false);
            w.WriteEmptyTagEnd();
            w.WriteEndTag();   // НПЮЛ
        }
    } else {
        // The same three attributes are needed under two element names, ФИО for an individual and
        // ФИОИП for an entrepreneur.
        auto name = [&](const QString &tag) {
            w.WriteBeginTag(tag);
            w.WriteAttribute(QStringLiteral("Фамилия"), W::XmlText(h("FML")), true);
            w.WriteAttribute(QStringLiteral("Имя"), W::XmlText(h("IML")), true);
            w.WriteAttribute(QStringLiteral("Отчество"), W::XmlText(h("OTL")), false);
            w.WriteEmptyTagEnd();
        };
        // Place 112 is an individual who is no entrepreneur: the payer is written
        // as such, with the taxpayer number as an element of its own.
        if (d.text("MESTO").trimmed() == S("112")) {
            w.WriteBeginTag(QStringLiteral("НПФЛ"));
            w.WriteStartTagEnd();
            name(QStringLiteral("ФИО"));
            w.WriteElement(QStringLiteral("ИННФЛ"), W::TrimmedText(h("INN")));
            w.WriteEndTag();   // НПФЛ
        } else {
            // Places 120, 121 and 122 come here. The taxpayer number is an attribute in this form
            // and so must be written before the start tag is ended.
            w.WriteBeginTag(QStringLiteral("НПИП"));
            w.WriteAttribute(QStringLiteral("ИННФЛ"), W::TrimmedText(h("INN")), true);
            w.WriteStartTagEnd();
            name(QStringLiteral("ФИОИП"));
            w.WriteEndTag();   // НПИП
        }
    }
    w.WriteEndTag();   // СвНП

    // 4: the signer.
    w.WriteBeginTag(QStringLiteral("Подписант"));
    w.WriteAttribute(QStringLiteral("ПрПодп"), otv, true);
    w.WriteStartTagEnd();
    // The same question Problems asked, so a name written here has been checked.
    if (signerNamed(d)) {
        w.WriteBeginTag(QStringLiteral("ФИО"));
        w.WriteAttribute(QStringLiteral("Фамилия"), W::XmlText(h("FMO")), true);
        w.WriteAttribute(QStringLiteral("Имя"), W::XmlText(h("IMO")), true);
        w.WriteAttribute(QStringLiteral("Отчество"), W::XmlText(h("OTO")), false);
        w.WriteEmptyTagEnd();
    }
    // Only a representative brings a document of authority. The organisation he comes from may be
    // left empty, and Problems does not ask for it.
    if (otv == S("2")) {
        w.WriteBeginTag(QStringLiteral("СвПред"));
        w.WriteAttribute(QStringLiteral("НаимДок"), W::XmlText(h("UNAM")), true);
        w.WriteAttribute(QStringLiteral("НаимОрг"), W::XmlText(h("ORGO")), false);
        w.WriteEmptyTagEnd();
    }
    w.WriteEndTag();   // Подписант

    w.WriteBeginTag(QStringLiteral("РасчетСВ"));
    w.WriteStartTagEnd();
    // 6: Section 1.
    w.WriteBeginTag(QStringLiteral("ОбязПлатСВ"));
    w.WriteAttribute(QStringLiteral("ОКТМО"), W::TrimmedText(d.oktmo), true);
    w.WriteStartTagEnd();
    WritePaymentGroup(w, QStringLiteral("УплПерОПС"), h("P020"), h("P030"), h("P031"), h("P032"), h("P033"));
    WritePaymentGroup(w, QStringLiteral("УплПерОМС"), h("P040"), h("P050"), h("P051"), h("P052"), h("P053"));
    w.WriteBeginTag(QStringLiteral("УплПревОСС"));
    w.WriteAttribute(QStringLiteral("КБК"), W::XmlText(h("P100")), true);
    w.WriteStartTagEnd();
    // Two elements of one build: the digit 0 after the stem is the period and 1 to 3 are the
    // months, so P11 reads P110 to P113. The column with _PRN behind the name, and not the amount,
    // says whether a value belongs to the element. When none of the four marks is set, the whole
    // element is left out.
    for (auto [e, p, names] :
         {std::tuple{QStringLiteral("УплПерОСС"), "P11",
                     QStringList{QStringLiteral("СумСВУплПер"), QStringLiteral("СумСВУпл1М"), QStringLiteral("СумСВУпл2М"),
                                 QStringLiteral("СумСВУпл3М")}},
          std::tuple{QStringLiteral("ПревРасхОСС"), "P12",
                     QStringList{QStringLiteral("ПревРасхСВПер"), QStringLiteral("ПревРасхСВ1М"),
                                 QStringLiteral("ПревРасхСВ2М"), QStringLiteral("ПревРасхСВ3М")}}}) {
        bool any = false;
        for (int i = 0; i < 4; ++i)
            any = any || d.header.value(QLatin1String(p) + QString::number(i) + S("_PRN")).toBool();
        if (!any)
            continue;
        w.WriteBeginTag(e);
        for (int i = 0; i < 4; ++i) {
            const QString f = QLatin1String(p) + QString::number(i);
            w.WriteAttribute(names.at(i), W::MoneyText(d.header.value(f)), d.header.value(f + S("_PRN")).toBool());
        }
        w.WriteEmptyTagEnd();
    }
    w.WriteEndTag();   // УплПревОСС

    // 7: Appendix 1 per tariff.
    for (const QVariantMap &t : d.tariffs) {
        w.WriteBeginTag(QStringLiteral("РасчСВ_ОПС_ОМС"));
        w.WriteAttribute(QStringLiteral("ТарифПлат"), str(t, "TAR").trimmed(), true);
        w.WriteStartTagEnd();
        w.WriteBeginTag(QStringLiteral("РасчСВ_ОПС"));
        w.WriteStartTagEnd();
        WriteCountGroup(w, QStringLiteral("КолСтрахЛицВс"), t, S("P1010"));
        WriteCountGroup(w, QStringLiteral("КолЛицНачСВВс"), t, S("P1020"));
        WriteCountGroup(w, QStringLiteral("ПревБазОПС"), t, S("P1021"));
        WriteAmountGroup(w, QStringLiteral("ВыплНачислФЛ"), t, S("P1030"));
        WriteAmountGroup(w, QStringLiteral("НеОбложенСВ"), t, S("P1040"));
        WriteAmountGroup(w, QStringLiteral("БазНачислСВ"), t, S("P1050"));
        WriteAmountGroup(w, QStringLiteral("БазПревышОПС"), t, S("P1051"));
        WriteAmountGroup(w, QStringLiteral("НачислСВ"), t, S("P1060"));
        WriteAmountGroup(w, QStringLiteral("НачислСВНеПрев"), t, S("P1061"));
        WriteAmountGroup(w, QStringLiteral("НачислСВПрев"), t, S("P1062"));
        w.WriteEndTag();
        w.WriteBeginTag(QStringLiteral("РасчСВ_ОМС"));
        w.WriteStartTagEnd();
        WriteCountGroup(w, QStringLiteral("КолСтрахЛицВс"), t, S("P2010"));
        WriteCountGroup(w, QStringLiteral("КолЛицНачСВВс"), t, S("P2020"));
        WriteAmountGroup(w, QStringLiteral("ВыплНачислФЛ"), t, S("P2030"));
        WriteAmountGroup(w, QStringLiteral("НеОбложенСВ"), t, S("P2040"));
        WriteAmountGroup(w, QStringLiteral("БазНачислСВ"), t, S("P2050"));
        WriteAmountGroup(w, QStringLiteral("НачислСВ"), t, S("P2060"));
        w.WriteEndTag();
        w.WriteEndTag();   // РасчСВ_ОПС_ОМС
    }

    // 8: Appendix 2, always.
    w.WriteBeginTag(QStringLiteral("РасчСВ_ОСС.ВНМ"));
    w.WriteAttribute(QStringLiteral("ПризВыпл"), W::TrimmedText(h("P2P001")), true);
    w.WriteStartTagEnd();
    // Appendix 2 has no rows of its own: its columns lie in the title row, so the header is passed
    // where Appendix 1 passes a tariff.
    WriteCountGroup(w, QStringLiteral("КолСтрахЛицВс"), d.header, S("P2P010"));
    for (auto [e, stem] : {std::pair{"ВыплНачислФЛ", "P2P020"}, std::pair{"НеОбложенСВ", "P2P030"},
                           std::pair{"БазПревышСВ", "P2P040"}, std::pair{"БазНачислСВ", "P2P050"},
                           std::pair{"БазНачСВФарм", "P2P051"}, std::pair{"БазНачСВЧлЭС", "P2P052"},
                           std::pair{"БазНачСВПат", "P2P053"}, std::pair{"БазНачСВИнЛиц", "P2P054"},
                           std::pair{"НачислСВ", "P2P060"}, std::pair{"ПроизвРасхСО", "P2P070"},
                           std::pair{"ВозмРасхСО", "P2P080"}})
        WriteAmountGroup(w, QString::fromUtf8(e), d.header, QLatin1String(stem));
    w.WriteBeginTag(QStringLiteral("УплСВПрев"));
    w.WriteStartTagEnd();
    WriteSignedSum(w, QStringLiteral("УплВсегоПер"), h("P2P090G_P"), h("P2P090G_X"));
    WriteSignedSum(w, QStringLiteral("УплВсегоПосл3М"), h("P2P090K_P"), h("P2P090K_X"));
    WriteSignedSum(w, QStringLiteral("Упл1Посл3М"), h("P2P0901_P"), h("P2P0901_X"));
    WriteSignedSum(w, QStringLiteral("Упл2Посл3М"), h("P2P0902_P"), h("P2P0902_X"));
    WriteSignedSum(w, QStringLiteral("Упл3Посл3М"), h("P2P0903_P"), h("P2P0903_X"));
    w.WriteEndTag();   // УплСВПрев
    w.WriteEndTag();   // РасчСВ_ОСС.ВНМ

    // 9: Appendix 3.
    if (d.text("R1P03_P") == S("*")) {
        w.WriteBeginTag(QStringLiteral("РасхОССЗак"));
        w.WriteStartTagEnd();
        WriteBenefit4(w, QStringLiteral("ПосВрНетр"), h("P3P0101"), h("P3P0102"), h("P3P0103"), h("P3P0104"));
        WriteBenefit4(w, QStringLiteral("ПосВрНетрСов"), h("P3P0111"), h("P3P0112"), h("P3P0113"), h("P3P0114"));
        WriteBenefit3(w, QStringLiteral("ПосВрНетрИн"), h("P3P0201"), h("P3P0202"), h("P3P0203"));
        WriteBenefit3(w, QStringLiteral("ПосВрНетрИнСов"), h("P3P0211"), h("P3P0212"), h("P3P0213"));
        WriteBenefit4(w, QStringLiteral("БеремРод"), h("P3P0301"), h("P3P0302"), h("P3P0303"), h("P3P0304"));
        WriteBenefit4(w, QStringLiteral("БеремРодСов"), h("P3P0311"), h("P3P0312"), h("P3P0313"), h("P3P0314"));
        WriteBenefit2(w, QStringLiteral("ЕдПосРанБерем"), h("P3P0402"), h("P3P0403"));
        WriteBenefit2(w, QStringLiteral("ЕдПосРожд"), h("P3P0502"), h("P3P0503"));
        WriteBenefit4(w, QStringLiteral("ЕжПосУходРеб"), h("P3P0601"), h("P3P0602"), h("P3P0603"), h("P3P0604"));
        WriteBenefit4(w, QStringLiteral("ЕжПосУходРеб1"), h("P3P0611"), h("P3P0612"), h("P3P0613"), h("P3P0614"));
        WriteBenefit4(w, QStringLiteral("ЕжПосУходРеб2"), h("P3P0621"), h("P3P0622"), h("P3P0623"), h("P3P0624"));
        w.WriteBeginTag(QStringLiteral("ОплДопВыхИнв"));
        w.WriteAttribute(QStringLiteral("КолВыпл"), W::CountText(h("P3P0702")), true);
        w.WriteAttribute(QStringLiteral("РасхВсего"), W::MoneyText(h("P3P0703")), true);
        w.WriteAttribute(QStringLiteral("РасхФинФБ"), W::MoneyText(h("P3P0704")), false);
        w.WriteEmptyTagEnd();
        WriteExpense2(w, QStringLiteral("СВДопУходИнв"), h("P3P0803"), h("P3P0804"));
        WriteBenefit3(w, QStringLiteral("СоцПосПогреб"), h("P3P0901"), h("P3P0902"), h("P3P0903"));
        WriteExpense2(w, QStringLiteral("Итого"), h("P3P1003"), h("P3P1004"));
        WriteExpense2(w, QStringLiteral("НачНевыплПос"), h("P3P1103"), h("P3P1104"));
        w.WriteEndTag();   // РасхОССЗак
    }
    // 10-12: Appendices 5, 6, 7.
    if (d.text("R1P05_P") == S("*")) {
        w.WriteBeginTag(QStringLiteral("ПравТариф3.1.427"));
        // The third member of each entry goes to WriteAttribute as its last argument: true for the
        // columns of the reporting period, false for the nine earlier months, which are optional.
        // Appendix 7 below does the same with Пер and Пред.
        for (auto [a, f, m] : {std::tuple{"СрЧисл_9МПр", "P5P0102", false}, std::tuple{"СрЧисл_Пер", "P5P0103", true},
                               std::tuple{"Дох248_9МПр", "P5P0202", false}, std::tuple{"Дох248_Пер", "P5P0203", true},
                               std::tuple{"ДохКр5.427_9МПр", "P5P0302", false},
                               std::tuple{"ДохКр5.427_Пер", "P5P0303", true}})
            w.WriteAttribute(QString::fromUtf8(a), W::CountText(h(f)), m);
        w.WriteAttribute(QStringLiteral("ДолДох5.427_9МПр"), W::MoneyText(h("P5P0402")), false);
        w.WriteAttribute(QStringLiteral("ДолДох5.427_Пер"), W::MoneyText(h("P5P0403")), true);
        w.WriteStartTagEnd();
        w.WriteBeginTag(QStringLiteral("СвРеестрАкОрг"));
        w.WriteAttribute(QStringLiteral("ДатаЗапАкОрг"), W::DateText(h("P5P0502")), true);
        w.WriteAttribute(QStringLiteral("НомЗапАкОрг"), W::XmlText(h("P5P0503")), true);
        w.WriteEmptyTagEnd();
        w.WriteEndTag();
    }
    if (d.text("R1P06_P") == S("*")) {
        w.WriteBeginTag(QStringLiteral("ПравТариф5.1.427"));
        w.WriteAttribute(QStringLiteral("Дох346.15Вс"), W::CountText(h("P6P0602")), true);
        w.WriteAttribute(QStringLiteral("Дох6.427"), W::CountText(h("P6P0702")), true);
        w.WriteAttribute(QStringLiteral("ДолДох6.427"), W::MoneyText(h("P6P0802")), true);
        w.WriteEmptyTagEnd();
    }
    if (d.text("R1P07_P") == S("*")) {
        w.WriteBeginTag(QStringLiteral("ПравТариф7.1.427"));
        for (auto [a, f, m] :
             {std::tuple{"ДохВсПред", "P7P0101", false}, std::tuple{"ДохВсПер", "P7P0102", true},
              std::tuple{"ДохЦелПостПред", "P7P0201", false}, std::tuple{"ДохЦелПостПер", "P7P0202", true},
              std::tuple{"ДохГрантПред", "P7P0301", false}, std::tuple{"ДохГрантПер", "P7P0302", true},
              std::tuple{"ДохЭкДеятПред", "P7P0401", false}, std::tuple{"ДохЭкДеятПер", "P7P0402", true}})
            w.WriteAttribute(QString::fromUtf8(a), W::CountText(h(f)), m);
        w.WriteAttribute(QStringLiteral("ДолДохПред"), W::MoneyText(h("P7P0501")), false);
        w.WriteAttribute(QStringLiteral("ДолДохПер"), W::MoneyText(h("P7P0502")), true);
        w.WriteEmptyTagEnd();
    }
    w.WriteEndTag();   // ОбязПлатСВ

    // 13-15: Section 3.
    const QString months[3] = {MonthCode(d.ms2, 1), MonthCode(d.ms2, 2), MonthCode(d.ms2, 3)};
    const QString eMonth = QStringLiteral("СвВыплМК"), eAdd = QStringLiteral("ВыплСВДопМТ"),
                  aMonth = QStringLiteral("Месяц"), aKat = QStringLiteral("КодКатЛиц"),
                  aVp = QStringLiteral("СумВыпл"), aOp = QStringLiteral("ВыплОПС"), aGp = QStringLiteral("ВыплОПСДог"),
                  aSv = QStringLiteral("НачислСВ"), aTar = QStringLiteral("Тариф"), aDp = QStringLiteral("ВыплСВ");
    // Column names by month and kind, ready made so that no name is put together inside the loops.
    // The second index is 0 to 3 for the category amounts and 4 and 5 for the additional ones:
    // mn[1][3] is SV2 and mn[2][4] is DP3.
    static const QString mn[3][6] = {{S("VP1"), S("OP1"), S("GP1"), S("SV1"), S("DP1"), S("DV1")},
                                     {S("VP2"), S("OP2"), S("GP2"), S("SV2"), S("DP2"), S("DV2")},
                                     {S("VP3"), S("OP3"), S("GP3"), S("SV3"), S("DP3"), S("DV3")}};
    for (const RsvPerson &p : d.persons) {
        auto r = [&p](const char *c) { return p.row.value(QLatin1String(c)); };
        w.WriteBeginTag(QStringLiteral("ПерсСвСтрахЛиц"));
        w.WriteAttribute(QStringLiteral("НомКорр"), kor, true);
        w.WriteAttribute(QStringLiteral("Период"), period, true);
        w.WriteAttribute(QStringLiteral("ОтчетГод"), god, true);
        w.WriteAttribute(QStringLiteral("Номер"), W::CountText(r("NPP")), true);
        w.WriteAttribute(QStringLiteral("Дата"), date, true);
        w.WriteStartTagEnd();
        w.WriteBeginTag(QStringLiteral("ДанФЛПолуч"));
        w.WriteAttribute(QStringLiteral("ИННФЛ"), W::TrimmedText(r("INN")), false);
        // The same conversion Problems tested, so a person who passed gets the grouped number
        // here.
        w.WriteAttribute(QStringLiteral("СНИЛС"), SnilsText(str(p.row, "NST")), true);
        w.WriteAttribute(QStringLiteral("ДатаРожд"), W::DateText(r("DR")), true);
        w.WriteAttribute(QStringLiteral("Гражд"), W::TrimmedText(r("GRA")), true);
        w.WriteAttribute(QStringLiteral("Пол"), SexCode(str(p.row, "MG")), true);
        w.WriteAttribute(QStringLiteral("КодВидДок"), W::TrimmedText(r("KUDL")), true);
        w.WriteAttribute(QStringLiteral("СерНомДок"), W::XmlText(r("NUDL")), true);
        w.WriteAttribute(QStringLiteral("ПризОПС"), W::TrimmedText(r("OPS")), true);
        w.WriteAttribute(QStringLiteral("ПризОМС"), W::TrimmedText(r("OMS")), true);
        w.WriteAttribute(QStringLiteral("ПризОСС"), W::TrimmedText(r("OSS")), true);
        w.WriteStartTagEnd();
        w.WriteBeginTag(QStringLiteral("ФИО"));
        w.WriteAttribute(QStringLiteral("Фамилия"), W::XmlText(r("FM")), true);
        w.WriteAttribute(QStringLiteral("Имя"), W::XmlText(r("IM")), true);
        w.WriteAttribute(QStringLiteral("Отчество"), W::XmlText(r("OT")), false);
        w.WriteEmptyTagEnd();
        w.WriteEndTag();   // ДанФЛПолуч

        // Settled before anything is opened, because the enclosing elements and their totals
        // precede the months in the file and cannot be withdrawn once written.
        bool anyCategoryMonth = false, anyAdditionalMonth = false;
        for (const QVariantMap &c : p.categories)
            for (int n = 1; n <= 3; ++n)
                anyCategoryMonth = anyCategoryMonth || monthWritten(c, CategoryColumns(), n);
        for (const QVariantMap &a : p.additional)
            for (int n = 1; n <= 3; ++n)
                anyAdditionalMonth = anyAdditionalMonth || monthWritten(a, AdditionalColumns(), n);
        // The schema wants a month in СвВыпл and in ВыплСВДоп: without one the
        // element is left out (a person without payments has only ДанФЛПолуч).
        if (anyCategoryMonth) {
            w.WriteBeginTag(QStringLiteral("СвВыплСВОПС"));
            w.WriteStartTagEnd();
            w.WriteBeginTag(QStringLiteral("СвВыпл"));
            // The totals are attributes of the enclosing element, so they are added up from the
            // rows beforehand and not collected while the months are written.
            w.WriteAttribute(QStringLiteral("СумВыплВс3"), W::MoneyText(sum(p.categories, "VP").toVariant()), true);
            w.WriteAttribute(QStringLiteral("ВыплОПСВс3"), W::MoneyText(sum(p.categories, "OP").toVariant()), true);
            w.WriteAttribute(QStringLiteral("ВыплОПСДогВс3"), W::MoneyText(sum(p.categories, "GP").toVariant()), true);
            w.WriteAttribute(QStringLiteral("НачислСВВс3"), W::MoneyText(sum(p.categories, "SV").toVariant()), true);
            w.WriteStartTagEnd();
            // One element per category row and month with amounts, all the months of one category
            // before the next category. Two categories paid in all three months give six elements,
            // and a month may thus appear twice with different codes. The loop counts from 0 for
            // the arrays, while monthWritten wants 1 to 3.
            for (const QVariantMap &c : p.categories)
                for (int n = 0; n < 3; ++n) {
                    if (!monthWritten(c, CategoryColumns(), n + 1))
                        continue;
                    w.WriteBeginTag(eMonth);
                    w.WriteAttribute(aMonth, months[n], true);
                    w.WriteAttribute(aKat, W::TrimmedText(c.value(S("KAT"))), true);
                    w.WriteAttribute(aVp, W::MoneyText(c.value(mn[n][0])), true);
                    w.WriteAttribute(aOp, W::MoneyText(c.value(mn[n][1])), true);
                    w.WriteAttribute(aGp, W::MoneyText(c.value(mn[n][2])), true);
                    w.WriteAttribute(aSv, W::MoneyText(c.value(mn[n][3])), true);
                    w.WriteEmptyTagEnd();
                }
            w.WriteEndTag();   // СвВыпл
            // This part is a child of СвВыплСВОПС and can only be written inside it. Problems has
            // refused additional amounts in months without category amounts, so none are lost
            // through this nesting.
            if (anyAdditionalMonth) {
                w.WriteBeginTag(QStringLiteral("ВыплСВДоп"));
                w.WriteAttribute(QStringLiteral("ВыплСВВс3"), W::MoneyText(sum(p.additional, "DP").toVariant()), true);
                w.WriteAttribute(QStringLiteral("НачислСВВс3"), W::MoneyText(sum(p.additional, "DV").toVariant()), true);
                w.WriteStartTagEnd();
                for (const QVariantMap &a : p.additional)
                    for (int n = 0; n < 3; ++n) {
                        if (!monthWritten(a, AdditionalColumns(), n + 1))
                            continue;
                        w.WriteBeginTag(eAdd);
                        w.WriteAttribute(aMonth, months[n], true);
                        w.WriteAttribute(aTar, W::TrimmedText(a.value(S("TAR"))), true);
                        w.WriteAttribute(aDp, W::MoneyText(a.value(mn[n][4])), true);
                        w.WriteAttribute(aSv, W::MoneyText(a.value(mn[n][5])), true);
                        w.WriteEmptyTagEnd();
                    }
                w.WriteEndTag();   // ВыплСВДоп
            }
            w.WriteEndTag();   // СвВыплСВОПС
        }
        w.WriteEndTag();   // ПерсСвСтрахЛиц
    }
    w.WriteEndTag();   // РасчетСВ
    w.EndDocument();
}

// The amount for the period comes from its own column and is not added up from the three months
// here, so their agreement has to be ensured where the values are made.
void TA17RSV_exp_class::WritePaymentGroup(TaxXmlWriter &w, const QString &element, const QVariant &kbk,
                                          const QVariant &period, const QVariant &month1, const QVariant &month2,
                                          const QVariant &month3)
{
    using W = TaxXmlWriter;
    w.WriteBeginTag(element);
    w.WriteAttribute(QStringLiteral("КБК"), W::XmlText(kbk), true);
    w.WriteAttribute(QStringLiteral("СумСВУплПер"), W::MoneyText(period), true);
    w.WriteAttribute(QStringLiteral("СумСВУпл1М"), W::MoneyText(month1), true);
    w.WriteAttribute(QStringLiteral("СумСВУпл2М"), W::MoneyText(month2), true);
    w.WriteAttribute(QStringLiteral("СумСВУпл3М"), W::MoneyText(month3), true);
    w.WriteEmptyTagEnd();
}

namespace {

// The five columns of a count or amount group, in the order of its attributes.
const char *const GroupColumns[] = {"G", "K", "1", "2", "3"};

}

// Puts the five endings behind the stem: P1010 reads P1010G, P1010K, P10101, P10102 and P10103.
// names and GroupColumns run in step, so a change to the order of one needs the same change in the
// other, or figures end up under the wrong attribute.
void TA17RSV_exp_class::WriteCountGroup(TaxXmlWriter &w, const QString &element, const QVariantMap &row,
                                        const QString &stem)
{
    static const QString names[] = {QStringLiteral("КолВсегоПер"), QStringLiteral("КолВсегоПосл3М"),
                                    QStringLiteral("Кол1Посл3М"), QStringLiteral("Кол2Посл3М"),
                                    QStringLiteral("Кол3Посл3М")};
    w.WriteBeginTag(element);
    for (int i = 0; i < 5; ++i)
        w.WriteAttribute(names[i], TaxXmlWriter::CountText(row.value(stem + QLatin1String(GroupColumns[i]))), true);
    w.WriteEmptyTagEnd();
}

// Reads the columns by the same endings as WriteCountGroup but writes them as money. A line given
// to the wrong one of the two would come out with both the wrong attribute names and the wrong
// number format.
void TA17RSV_exp_class::WriteAmountGroup(TaxXmlWriter &w, const QString &element, const QVariantMap &row,
                                         const QString &stem)
{
    static const QString names[] = {QStringLiteral("СумВсегоПер"), QStringLiteral("СумВсегоПосл3М"),
                                    QStringLiteral("Сум1Посл3М"), QStringLiteral("Сум2Посл3М"),
                                    QStringLiteral("Сум3Посл3М")};
    w.WriteBeginTag(element);
    for (int i = 0; i < 5; ++i)
        w.WriteAttribute(names[i], TaxXmlWriter::MoneyText(row.value(stem + QLatin1String(GroupColumns[i]))), true);
    w.WriteEmptyTagEnd();
}

// The sign is written as its own attribute beside the amount; neither is derived from the other
// here.
void TA17RSV_exp_class::WriteSignedSum(TaxXmlWriter &w, const QString &element, const QVariant &sign,
                                       const QVariant &amount)
{
    w.WriteBeginTag(element);
    w.WriteAttribute(QStringLiteral("Признак"), TaxXmlWriter::XmlText(sign), true);
    w.WriteAttribute(QStringLiteral("Сумма"), TaxXmlWriter::MoneyText(amount), true);
    w.WriteEmptyTagEnd();
}

// The figure at the end of this and the following names is the count of values written. Here they
// are cases, payments, the total and the federal share, the last being optional while the other
// three are not.
void TA17RSV_exp_class::WriteBenefit4(TaxXmlWriter &w, const QString &element, const QVariant &cases,
                                      const QVariant &payments, const QVariant &total, const QVariant &federal)
{
    using W = TaxXmlWriter;
    w.WriteBeginTag(element);
    w.WriteAttribute(QStringLiteral("ЧислСлуч"), W::CountText(cases), true);
    w.WriteAttribute(QStringLiteral("КолВыпл"), W::CountText(payments), true);
    w.WriteAttribute(QStringLiteral("РасхВсего"), W::MoneyText(total), true);
    w.WriteAttribute(QStringLiteral("РасхФинФБ"), W::MoneyText(federal), false);
    w.WriteEmptyTagEnd();
}

// For benefits that have no federal share to show.
void TA17RSV_exp_class::WriteBenefit3(TaxXmlWriter &w, const QString &element, const QVariant &cases,
                                      const QVariant &payments, const QVariant &total)
{
    using W = TaxXmlWriter;
    w.WriteBeginTag(element);
    w.WriteAttribute(QStringLiteral("ЧислСлуч"), W::CountText(cases), true);
    w.WriteAttribute(QStringLiteral("КолВыпл"), W::CountText(payments), true);
    w.WriteAttribute(QStringLiteral("РасхВсего"), W::MoneyText(total), true);
    w.WriteEmptyTagEnd();
}

// For the single payments: the first value is the number of payments, not of cases as in the
// longer forms.
void TA17RSV_exp_class::WriteBenefit2(TaxXmlWriter &w, const QString &element, const QVariant &payments,
                                      const QVariant &total)
{
    w.WriteBeginTag(element);
    w.WriteAttribute(QStringLiteral("КолВыпл"), TaxXmlWriter::CountText(payments), true);
    w.WriteAttribute(QStringLiteral("РасхВсего"), TaxXmlWriter::MoneyText(total), true);
    w.WriteEmptyTagEnd();
}

// Amounts only, without any count; the federal share is optional here as well.
void TA17RSV_exp_class::WriteExpense2(TaxXmlWriter &w, const QString &element, const QVariant &total,
                                      const QVariant &federal)
{
    w.WriteBeginTag(element);
    w.WriteAttribute(QStringLiteral("РасхВсего"), TaxXmlWriter::MoneyText(total), true);
    w.WriteAttribute(QStringLiteral("РасхФинФБ"), TaxXmlWriter::MoneyText(federal), false);
    w.WriteEmptyTagEnd();
}

// Writes without asking Problems; the checked way is CheckAndWriteFile. WriteTaxFile supplies the
// writer, and WriteDocument fills it.
void TA17RSV_exp_class::WriteFile()
{
    WriteTaxFile(FilePath(), TaxOmission::EmptyOrZero, [this](TaxXmlWriter &w) { WriteDocument(w); });
}

// With even one reason WriteFile is not called, so the refused report produces no file. The list
// speaks only of the data: nothing about the writing itself is added to it.
TRefusals TA17RSV_exp_class::CheckAndWriteFile()
{
    TRefusals problems = Problems(m_data);
    if (problems.isEmpty())
        WriteFile();
    return problems;
}

// ------------------------------------------------------------ from the database

namespace {

// The rows of an open query as maps by column name (a later column of the same name
// wins). Every row's map has the same keys, so each row starts as a copy of one
// pattern and takes its values in the map's key order: no key is looked up and no
// text is allocated per column (the texts share the reader's blocks).
class RowReader {
public:
    // Works out where each key of the sorted map finds its value. For columns A, C, B the map runs
    // A, B, C, so m_order is 0, 2, 1. When a name occurs twice, the second insert overwrites the
    // index in last, which is why the later column wins.
    explicit RowReader(const Query &q) : m_values(q.columns().size())
    {
        const std::vector<ColumnInfo> &cols = q.columns();
        QHash<QString, int> last;
        for (int i = 0; i < int(cols.size()); ++i) {
            m_pattern.insert(cols[size_t(i)].name, QVariant());
            last.insert(cols[size_t(i)].name, i);
        }
        for (auto it = m_pattern.cbegin(); it != m_pattern.cend(); ++it)
            m_order.push_back(last.value(it.key()));
    }

    // Must be given the query the reader was built for, standing on a row, since the column
    // positions are fixed in the constructor. The values may be moved out of the buffer: no
    // position occurs twice in m_order, and the next call fills the buffer again.
    QVariantMap row(const Query &q)
    {
        q.readRow(m_values.data(), &m_texts);
        QVariantMap m = m_pattern;
        auto order = m_order.cbegin();
        for (auto it = m.begin(); it != m.end(); ++it)
            it.value() = std::move(m_values[size_t(*order++)]);
        return m;
    }

private:
    // All the column names with null values; copied as the start of each row.
    QVariantMap m_pattern;
    std::vector<int> m_order;
    // A buffer used again for each row, in the query's column order.
    std::vector<QVariant> m_values;
    TextBlocks m_texts;
};

// Text as the database orders it: Windows-1251 bytes, the shorter text padded with
// blanks; null before any text.
int CompareStored(const std::optional<QByteArray> &a, const std::optional<QByteArray> &b)
{
    // Null against a text gives -1, a text against null gives 1, and two nulls are equal.
    if (!a || !b)
        return int(bool(a)) - int(bool(b));
    const qsizetype n = qMax(a->size(), b->size());
    for (qsizetype i = 0; i < n; ++i) {
        // The padding makes "21" and "21 " equal, where a plain comparison would put the shorter
        // first. The bytes are compared as unsigned: the Cyrillic letters lie above 127, and where
        // char is signed they would otherwise come out negative and sort before the Latin ones.
        const uchar x = i < a->size() ? uchar(a->at(i)) : uchar(' ');
        const uchar y = i < b->size() ? uchar(b->at(i)) : uchar(' ');
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

// Orders rows by text column `code`, then by integer column `key`.
void SortRows(QVector<QVariantMap> &rows, const QString &code, const QString &key)
{
    // No rows or a single one are already in order, which spares the encoding for persons with
    // just one category.
    if (rows.size() < 2)
        return;
    struct Item {
        std::optional<QByteArray> code;
        qint64 key;
        QVariantMap row;
    };
    std::vector<Item> items;
    items.reserve(size_t(rows.size()));
    // The code is encoded once per row and not at each comparison. The key is read before the row
    // is moved into the item, which the left-to-right order of a braced list guarantees; the rows
    // left behind are empty until they are filled again at the end.
    for (QVariantMap &r : rows) {
        const QVariant c = r.value(code);
        // A stored text always has its Windows-1251 bytes.
        items.push_back({c.isNull() ? std::nullopt : Cp1251::encode(c.toString()), r.value(key).toLongLong(), std::move(r)});
    }
    // std::sort does not keep equal elements in their order, so the key decides between rows of
    // one code: code 21 with key 7 comes after code 21 with key 5. With distinct keys the result
    // no longer depends on the order in which the rows were read.
    std::sort(items.begin(), items.end(), [](const Item &a, const Item &b) {
        const int c = CompareStored(a.code, b.code);
        return c != 0 ? c < 0 : a.key < b.key;
    });
    for (qsizetype i = 0; i < rows.size(); ++i)
        rows[i] = std::move(items[size_t(i)].row);
}

} // namespace

namespace {

// The persons of report :NMR_ with the employee book's identity; `npp` is the
// number column.
QString FormedPersons(const char *npp)
{
    // The identity columns come from PASPO, not from the copies in A17RSVR3, so the checks see
    // what the employee book says now. The join is an inner one: a person without a PASPO row is
    // not returned. StoredAsLoaded compares loaded rows with A17RSVR3 by column name and number of
    // columns, so a column added to that table has to be added here too.
    return S("select X.NM3, X.NMR, X.INS, P.FM, P.IM, P.OT, P.DR, P.MG, P.GRA, P.KUDL, P.NUDL, P.DUDL, P.VUDL, P.INN, "
             "P.NST, X.OPS, X.OMS, X.OSS, cast(%1 as integer) as NPP "
             "from A17RSVR3 X join PASPO P on P.INS = X.INS where X.NMR = :NMR_")
        .arg(QLatin1String(npp));
}

} // namespace

// Tells whether A17RSVR3 holds exactly the persons of the loaded data, value for value. The stored
// rows are looked up in the loaded ones by NM3, so the order of either side does not matter. The
// hash keeps pointers into data, which stays unchanged throughout.
bool TA17RSV_exp_class::StoredAsLoaded(const RsvFileData &data)
{
    QHash<qint64, const QVariantMap *> loaded;
    loaded.reserve(data.persons.size());
    for (const RsvPerson &p : data.persons)
        loaded.insert(p.row.value(S("NM3")).toLongLong(), &p.row);
    Query q(zr_dm->db);
    q.prepare(S("select * from A17RSVR3 where NMR = :NMR_"));
    q.setParam(S("NMR_"), data.nmr);
    q.open();
    const std::vector<ColumnInfo> &columns = q.columns();
    std::vector<QVariant> values(columns.size());
    TextBlocks texts;
    const int nm3 = q.columnIndex(S("NM3"));
    qsizetype n = 0;
    while (q.next()) {
        q.readRow(values.data(), &texts);
        const QVariantMap *row = loaded.value(values[size_t(nm3)].toLongLong());
        // Equal numbers of columns, together with finding each stored column by name below, mean
        // that neither side has a column the other lacks.
        if (!row || row->size() != qsizetype(columns.size()))
            return false;
        for (size_t i = 0; i < columns.size(); ++i) {
            const auto it = row->constFind(columns[i].name);
            if (it == row->cend() || *it != values[i])
                return false;
        }
        ++n;
    }
    // The loop only meets stored rows, so a loaded person who is no longer stored shows up just in
    // the count: three loaded and two stored rows that match give 2 against 3, hence false.
    return n == loaded.size();
}

// The order of the steps matters: the year from the register row is needed for the tariff rates,
// and the persons must be in place before their category and additional rows can be handed to
// them. With Persons::AsFormed the persons carry the employee book's present values and fresh
// numbers; otherwise they come as A17RSVR3_SEL gives them.
RsvFileData TA17RSV_exp_class::Load(qint64 nmr, Persons persons)
{
    RsvFileData d;
    d.nmr = nmr;
    Database &db = zr_dm->db;
    {
        Query q(db);
        q.prepare(S("select * from ARSV_REF(:NMR_)"));
        q.setParam(S("NMR_"), nmr);
        q.open();
        // When there is no such register row, nothing is raised here: the fields keep the values
        // they were constructed with, and it is left to Problems to object to the missing date and
        // period.
        if (q.next()) {
            d.dat = q.value(S("DAT")).toDate();
            d.god = q.value(S("GOD")).toString();
            d.ms2 = q.value(S("MS2")).toString();
            d.oktmo = q.value(S("OKTMO")).toString();
            d.kor = q.value(S("KOR")).toInt();
        }
    }
    // The title row with its computed values: the data module's own dataset, read
    // afresh and left as it was found.
    {
        DataSet *t = A17RSV_dm->qA17RSV;
        // Only a dataset open on this very report and not in editing can simply be refreshed. In
        // the other cases it is closed and opened with the wanted key, so its former parameter and
        // whether it was open are noted first.
        const bool same = t->isActive() && t->value(S("NMR")).toLongLong() == nmr && !t->isEditing();
        const bool wasActive = t->isActive();
        const QVariant oldParam = t->param(S("NMR_"));
        if (same) {
            t->refresh();
        } else {
            // Posted before the close, so that title values still being edited are stored and come
            // back with the reopened row.
            if (t->isEditing())
                t->post();
            t->close();
            t->setParam(S("NMR_"), nmr);
            t->open();
        }
        // Takes over each field under its own name, the computed ones included; this is why the
        // writer can ask the header for both kinds alike.
        for (const QString &f : t->fieldNames())
            d.header.insert(f, t->value(f));
        // The old parameter is set again in any case, but the dataset is opened only if it was
        // open before.
        if (!same) {
            t->close();
            t->setParam(S("NMR_"), oldParam);
            if (wasActive)
                t->open();
        }
    }
    {
        Query q(db);
        q.prepare(S("select * from A17RSVA_SEL(:NMR_)"));
        q.setParam(S("NMR_"), nmr);
        q.open();
        RowReader rows(q);
        while (q.next()) {
            QVariantMap t = rows.row(q);
            // Both functions work on the same map: the calculation reads the row's stored figures
            // through the first and puts its results back through the second, replacing a column
            // of the same name. The rates depend on the report's year and on this row's tariff, so
            // they are fetched for each row.
            rsvcalc::Appendix1([&t](const QString &c) { return Dec(t.value(c)); },
                               rsvcalc::RatesFor(d.god, t.value(S("TAR"))),
                               [&t](const QString &f, const Decimal &v) { t.insert(f, v.toVariant()); });
            d.tariffs.append(t);
        }
    }
    // From a person's NM3 to the position in d.persons. Positions are kept, not pointers, because
    // the vector may move its elements while it grows.
    QHash<qint64, int> byKey;
    {
        Query q(db);
        // Forming needs the persons as they are going to be, before anything is stored; an export
        // takes them from the stored list.
        const bool formed = persons == Persons::AsFormed;
        // Forming numbers the persons 1..n in the order the stored list has (by name),
        // which is the order read here.
        q.prepare(formed ? FormedPersons("0") + S(" order by P.FM, P.IM, P.OT, X.NM3")
                         : S("select * from A17RSVR3_SEL(:NMR_)"));
        q.setParam(S("NMR_"), nmr);
        q.open();
        RowReader rows(q);
        const QString npp = S("NPP");
        while (q.next()) {
            RsvPerson p;
            p.row = rows.row(q);
            // The size before the append, plus one, is the person's number: the first gets 1. It
            // replaces the 0 that the query delivers as NPP.
            if (formed)
                p.row.insert(npp, int(d.persons.size()) + 1);
            byKey.insert(p.row.value(S("NM3")).toLongLong(), int(d.persons.size()));
            d.persons.append(std::move(p));
        }
    }
    // Each person's rows (the columns the file and its checks take) in the order of
    // the stored lists: by code, then by key (the first column). They are read
    // unordered and put in order per person, the codes compared as the database
    // compares them.
    for (auto [table, code, target, columns] :
         {std::tuple{"A17RSVR3A", "KAT", 0, "X.NMA, X.NM3, X.KAT, X.VP1, X.VP2, X.VP3, X.OP1, X.OP2, X.OP3, X.GP1, X.GP2, X.GP3, X.SV1, X.SV2, X.SV3"},
          std::tuple{"A17RSVR3B", "TAR", 1, "X.NMB, X.NM3, X.TAR, X.DP1, X.DP2, X.DP3, X.DV1, X.DV2, X.DV3"}}) {
        // One query fetches the rows of all the persons of the report, instead of one query per
        // person.
        Query q(db);
        q.prepare(S("select ") + QLatin1String(columns) + S(" from ") + QLatin1String(table)
                  + S(" X join A17RSVR3 R on R.NM3 = X.NM3 where R.NMR = :NMR_"));
        q.setParam(S("NMR_"), nmr);
        q.open();
        RowReader rows(q);
        const int nm3 = q.columnIndex(S("NM3"));
        while (q.next()) {
            // The -1 marks a row whose person was not read, as happens under Persons::AsFormed
            // when there is no PASPO row. Without that default the lookup would give 0 and the row
            // would be added to the first person.
            const int i = byKey.value(q.value(nm3).toLongLong(), -1);
            if (i < 0)
                continue;
            (target == 0 ? d.persons[i].categories : d.persons[i].additional).append(rows.row(q));
        }
        // The first column of the list, NMA or NMB, breaks ties between equal codes. A column put
        // in front of it would silently become the sort key.
        const QString codeColumn = QLatin1String(code), keyColumn = q.columns().front().name;
        // Sorted only after all the rows are in, as one person's rows may arrive scattered.
        for (RsvPerson &p : d.persons)
            SortRows(target == 0 ? p.categories : p.additional, codeColumn, keyColumn);
    }
    return d;
}

// The report is the one on which the register dataset stands at this moment. The name is taken as
// given and not compared with that row, so the caller has to make sure that the two belong
// together.
TA17RSV_exp_class TA17RSV_exp_class::Create(const QString &folder, const QString &fileName)
{
    const qint64 nmr = ARSV_dm->qARSV->value(QStringLiteral("NMR")).toLongLong();
    return TA17RSV_exp_class(folder, fileName, Load(nmr));
}

// Loads, checks and writes in one call. The returned list is empty when the report passed and the
// writing was carried out.
TRefusals TA17RSV_exp_class::Execute(const QString &folder, const QString &fileName)
{
    return Create(folder, fileName).CheckAndWriteFile();
}
