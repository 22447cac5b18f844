/*
 * Checks the data of one report and writes them as an XML file. ExportSzvmFile drives the path:
 * LoadFromDataModules copies register row, report row and persons into a SzvmFileData, Problems
 * lists the reasons for refusal, and only an empty list lets Run write. Once loaded, the data no
 * longer depend on the datasets. The report window uses the same loader and checks before forming,
 * asking for them as forming would see the data.
 */
#include "ndfl/szvm/a16szvm_exp_class.h"

#include "core/requisites.h"

#include "core/zrchecks.h"
#include "core/zrexport.h"
#include "platform/xml/linewriter.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>

namespace {

// XML readers compare namespace names character by character, so a changed letter or date would
// make a different namespace. WriteSzvmFile binds these to the prefixes used in the element names.
const QString NsAf = QStringLiteral("http://пф.рф/АФ");
const QString NsAf2 = QStringLiteral("http://пф.рф/АФ/2017-01-01");
const QString NsUt = QStringLiteral("http://пф.рф/унифицированныеТипы/2014-01-01");
const QString NsSzvm = QStringLiteral("http://пф.рф/ВС/СЗВ-М/2017-01-01");
const QString NsXsi = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");

// The match is whole only because the patterns carry ^ and $ themselves; a pattern without them
// would pass on a part of a longer text.
bool fullMatch(const QRegularExpression &re, const QString &s)
{
    return re.match(s).hasMatch();
}

// Blank parts are skipped so that no double space appears: "A", "" and "C" give "A C". With all
// three blank a fixed text stands in, and the refusal still names someone.
QString personName(const SzvmPerson &p)
{
    QStringList parts;
    for (const QString &s : {p.fm, p.im, p.ot})
        if (!s.trimmed().isEmpty())
            parts << s.trimmed();
    return parts.isEmpty() ? QStringLiteral("(без имени)") : parts.join(QLatin1Char(' '));
}

} // namespace

TA16SZVM_exp_class::TA16SZVM_exp_class(const QString &folder, const QString &name,
                                       SzvmFileData data, const QTimeZone &zone)
    : m_folder(folder), m_name(name), m_data(std::move(data)), m_zone(zone)
{
}

TA16SZVM_exp_class::~TA16SZVM_exp_class() = default;

QString TA16SZVM_exp_class::FilePath() const
{
    return QDir(m_folder).filePath(m_name + QStringLiteral(".xml"));
}

// Used by Problems on the values it tests and, through setTextFilter, by the writer, so a value is
// judged in the form in which it is written.
QString TA16SZVM_exp_class::CleanText(const QString &value)
{
    return XmlLineWriter::deleteMarkupChars(value);
}

QString TA16SZVM_exp_class::UtcOffsetText(const QDateTime &moment)
{
    // The sign is taken apart from the size, so the divisions work on a positive number: -12600
    // seconds are 210 minutes and give -03:30, while 10800 give +03:00.
    const int seconds = moment.offsetFromUtc();
    const int minutes = (seconds < 0 ? -seconds : seconds) / 60;
    return QStringLiteral("%1%2:%3")
        .arg(seconds < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString TA16SZVM_exp_class::DateTimeText(const QDateTime &localMoment, const QTimeZone &zone)
{
    // The clock reading is kept and only labelled with the zone, not converted: 12:00:00 in a zone
    // three hours ahead of UTC comes out as 12:00:00+03:00.
    const QDateTime moment(localMoment.date(), localMoment.time(), zone);
    return moment.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) + UtcOffsetText(moment);
}

// Goes on after a refusal, so the user gets the reasons together; an empty result means there is
// nothing to refuse. Refusals about RPFR, ORG, INN and KPP carry the column name as well.
TRefusals TA16SZVM_exp_class::Problems(const SzvmFileData &d, CheckStage stage)
{
    // GUID and TIM are demanded only at this stage, because a report that is yet to be formed may
    // not have them.
    const bool writing = stage == CheckStage::Writing;
    static const QRegularExpression reRpfr(QStringLiteral("^\\d{3}-\\d{3}-\\d{6}$"));
    static const QRegularExpression reInnOrg(QStringLiteral("^(\\d{10}|\\d{12})$"));
    static const QRegularExpression reInnPerson(QStringLiteral("^\\d{12}$"));
    static const QRegularExpression reKpp(QStringLiteral("^\\d{9}$"));
    // The last separator may be a blank or a hyphen: 999-999-999 99 and 999-999-999-99 both have
    // the right form. The control number is left to SnilsValid.
    static const QRegularExpression reSnils(QStringLiteral("^\\d{3}-\\d{3}-\\d{3}[ -]\\d{2}$"));
    static const QRegularExpression reGuid(QStringLiteral(
        "^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$"));
    static const QRegularExpression reMonth(QStringLiteral("^(0[1-9]|1[0-2])$"));
    static const QRegularExpression reYear(QStringLiteral("^\\d{4}$"));

    TRefusals out;
    const QString sve = CleanText(d.sve), rpfr = CleanText(d.rpfr), org = CleanText(d.org);
    const QString inn = CleanText(d.inn), kpp = CleanText(d.kpp);
    if (sve != QLatin1String("1") && sve != QLatin1String("2") && sve != QLatin1String("3"))
        out << QStringLiteral("Тип формы \"%1\" неверен").arg(d.sve);
    if (!fullMatch(reRpfr, rpfr))
        out.Add(QStringLiteral("Регистрационный номер в ПФР \"%1\" неверен (нужно 999-999-999999)").arg(d.rpfr), {},
                QStringLiteral("RPFR"));
    if (org.trimmed().isEmpty())
        out.Add(QStringLiteral("Не указано наименование организации"), {}, QStringLiteral("ORG"));
    // The form is tested before the control digits, so InnValid sees only 10 or 12 digits and the
    // number gets one reason, not two.
    if (!fullMatch(reInnOrg, inn))
        out.Add(QStringLiteral("ИНН организации \"%1\" неверен (нужно 10 или 12 цифр)").arg(d.inn), {},
                QStringLiteral("INN"));
    else if (!InnValid(inn))
        out.Add(QStringLiteral("ИНН организации %1 неверен: не сходятся контрольные цифры").arg(inn), {},
                QStringLiteral("INN"));
    // An empty KPP is accepted, and WriteSzvmFile accordingly passes false for it.
    if (!kpp.isEmpty() && !fullMatch(reKpp, kpp))
        out.Add(QStringLiteral("КПП \"%1\" неверен (нужно 9 цифр)").arg(d.kpp), {}, QStringLiteral("KPP"));
    if (!fullMatch(reMonth, CleanText(d.per)))
        out << QStringLiteral("Месяц \"%1\" неверен").arg(d.per);
    // Four digits are not enough: 2015 has the right form and is still refused, while 2016 passes.
    if (!fullMatch(reYear, CleanText(d.god)) || d.god.toInt() < 2016)
        out << QStringLiteral("Год \"%1\" неверен (нужно 2016 или позже)").arg(d.god);
    if (!d.dat.isValid())
        out << QStringLiteral("Не указана дата отчета");
    if (writing && !fullMatch(reGuid, CleanText(d.guid)))
        out << QStringLiteral("Отчет не сформирован: нет уникального номера файла");
    if (writing && !d.tim.isValid())
        out << QStringLiteral("Отчет не сформирован: нет времени формирования");

    // These hold the values of the persons already passed, so a repeat is reported at the later
    // person and not at the first.
    QSet<QString> snils, inns;
    QSet<int> numbers;
    for (const SzvmPerson &p : d.persons) {
        const QString who = QStringLiteral("%1 %2").arg(p.npp).arg(personName(p));
        const QString nst = CleanText(p.nst), pinn = CleanText(p.inn);
        // An empty NPP becomes 0 through toInt() and ends here. Data loaded AsForming start at 1
        // and do not.
        if (p.npp < 1)
            out << QStringLiteral("%1: не пронумерован (сформируйте отчет)").arg(who);
        else if (numbers.contains(p.npp))
            out << QStringLiteral("%1: номер п/п повторяется").arg(who);
        // Zero goes in as well, but the test for numbers below 1 comes first, so several
        // unnumbered persons are not reported as repeats.
        numbers.insert(p.npp);
        // The persons' numbers are read from the employee book: mended there.
        const QString snilsThere = requisites::ToEmployeeCard(requisites::EmployeeCardCaption(QStringLiteral("NST")));
        const QString innThere = requisites::ToEmployeeCard(requisites::EmployeeCardCaption(QStringLiteral("INN")));
        // A chain, so a person gets one reason at most for this number: missing, wrong form, wrong
        // control number or repeated, in that order.
        if (nst.trimmed().isEmpty())
            out << QStringLiteral("%1: не указан СНИЛС").arg(who) + snilsThere;
        else if (!fullMatch(reSnils, nst))
            out << QStringLiteral("%1: СНИЛС \"%2\" неверен (нужно 999-999-999 99)").arg(who, p.nst) + snilsThere;
        else if (!SnilsValid(nst))
            out << QStringLiteral("%1: СНИЛС %2 неверен: не сходится контрольное число").arg(who, nst) + snilsThere;
        else if (snils.contains(nst))
            out << QStringLiteral("%1: СНИЛС %2 повторяется").arg(who, nst) + snilsThere;
        snils.insert(nst);
        // A person's INN may be absent; once given, it has to pass the form, the control digits
        // and the test for repeats.
        if (!pinn.isEmpty()) {
            if (!fullMatch(reInnPerson, pinn))
                out << QStringLiteral("%1: ИНН \"%2\" неверен (нужно 12 цифр)").arg(who, p.inn) + innThere;
            else if (!InnValid(pinn, InnKind::Person))
                out << QStringLiteral("%1: ИНН %2 неверен: не сходятся контрольные цифры").arg(who, pinn) + innThere;
            else if (inns.contains(pinn))
                out << QStringLiteral("%1: ИНН %2 повторяется").arg(who, pinn) + innThere;
            inns.insert(pinn);
        }
    }
    return out;
}

// The calls must pair, since closeTag names no element and ends the innermost open one. The last
// argument of writeElement is false for the values Problems lets pass when empty: КПП, the parts
// of the name and the person's ИНН.
void TA16SZVM_exp_class::WriteSzvmFile(XmlLineWriter &w)
{
    const SzvmFileData &d = m_data;
    w.writeDeclaration();

    // The start tag stays open for attributes until closeStartTag, so attributes go before that
    // call and child elements after it.
    w.openTag(QStringLiteral("ЭДПФР"));
    w.writeAttribute(QStringLiteral("xmlns:xsi"), NsXsi, true);
    w.writeAttribute(QStringLiteral("xmlns:АФ"), NsAf, true);
    w.writeAttribute(QStringLiteral("xmlns:АФ2"), NsAf2, true);
    w.writeAttribute(QStringLiteral("xmlns:УТ"), NsUt, true);
    w.writeAttribute(QStringLiteral("xmlns"), NsSzvm, true);
    w.closeStartTag();

    w.openTag(QStringLiteral("СЗВ-М"));
    w.closeStartTag();
    w.writeElement(QStringLiteral("ТипФормы"), d.sve, true);

    w.openTag(QStringLiteral("Страхователь"));
    w.closeStartTag();
    w.writeElement(QStringLiteral("РегНомер"), d.rpfr, true);
    w.writeElement(QStringLiteral("НаименованиеКраткое"), d.org, true);
    w.writeElement(QStringLiteral("ИНН"), d.inn, true);
    w.writeElement(QStringLiteral("КПП"), d.kpp, false);
    w.closeTag();

    w.openTag(QStringLiteral("ОтчетныйПериод"));
    w.closeStartTag();
    w.writeElement(QStringLiteral("Месяц"), d.per, true);
    w.writeElement(QStringLiteral("КалендарныйГод"), d.god, true);
    w.closeTag();

    const QString zl = QStringLiteral("ЗЛ"), fio = QStringLiteral("ФИО"),
                  npp = QStringLiteral("НомерПП"), fm = QStringLiteral("УТ:Фамилия"),
                  im = QStringLiteral("УТ:Имя"), ot = QStringLiteral("УТ:Отчество"),
                  snils = QStringLiteral("СНИЛС"), inn = QStringLiteral("ИНН");
    w.openTag(QStringLiteral("СписокЗЛ"));
    w.closeStartTag();
    // Persons go out in the order of d.persons: by NPP, or by FIO if they were loaded AsForming.
    // Without persons the list element is still opened and closed.
    for (const SzvmPerson &p : d.persons) {
        w.openTag(zl);
        w.writeAttribute(npp, QString::number(p.npp), true);
        w.closeStartTag();
        w.openTag(fio);
        w.closeStartTag();
        w.writeElement(fm, p.fm, false);
        w.writeElement(im, p.im, false);
        w.writeElement(ot, p.ot, false);
        w.closeTag();
        w.writeElement(snils, p.nst, true);
        w.writeElement(inn, p.inn, false);
        w.closeTag();
    }
    w.closeTag(); // СписокЗЛ

    // Without a valid date the element is left out altogether, whereas АФ:ДатаВремя is handed an
    // empty text when the moment is missing.
    if (d.dat.isValid())
        w.writeElement(QStringLiteral("ДатаЗаполнения"), d.dat.toString(QStringLiteral("yyyy-MM-dd")), true);
    w.closeTag(); // СЗВ-М

    w.openTag(QStringLiteral("СлужебнаяИнформация"));
    w.closeStartTag();
    w.writeElement(QStringLiteral("АФ:GUID"), d.guid, true);
    w.writeElement(QStringLiteral("АФ:ДатаВремя"),
                   d.tim.isValid() ? DateTimeText(d.tim, m_zone) : QString(), true);
    w.writeElement(QStringLiteral("АФ2:ПрограммаПодготовки"), QString::fromUtf8(ProgramName), true);
    w.closeTag();

    w.closeTag(); // ЭДПФР
}

void TA16SZVM_exp_class::Run()
{
    // Nothing but a complete file takes the official name.
    try {
        // The writer lives inside the callback, on the device WriteFileWhole supplies. flush()
        // must come before the callback returns, so that no text is left in the writer when the
        // file is finished.
        WriteFileWhole(FilePath(), [this](QIODevice &out) {
            XmlLineWriter w(&out, XmlLineWriter::Encoding::Utf8, 2);
            // Set before the first value is written, so the values pass through the same CleanText
            // that Problems applied.
            w.setTextFilter(&TA16SZVM_exp_class::CleanText);
            WriteSzvmFile(w);
            w.flush();
        });
    } catch (const ZRFileError &e) {
        // File errors leave as XmlWriteError with their message kept, so the caller has one type
        // to expect from writing.
        throw XmlWriteError(e.message());
    }
}

// ------------------------------------------------------------ from the data modules

#include "ndfl/szvm/a16szvm_dm.h"
#include "ndfl/szvm/aszvm_dm.h"
#include "platform/db/dataset.h"

// Takes the register's current row, so the register must stand on the wanted report. qA16SZVM is
// left open on that report.
SzvmFileData TA16SZVM_exp_class::LoadFromDataModules(Order order)
{
    SzvmFileData d;
    DataSet &reg = *ASZVM_dm->qASZVM;
    auto text = [](DataSet &ds, const char *name) { return ds.fieldByName(QLatin1String(name))->asString(); };
    d.sve = text(reg, "SVE");
    d.per = text(reg, "PER");
    d.god = text(reg, "GOD");
    d.dat = reg.value(QStringLiteral("DAT")).toDate();
    d.guid = text(reg, "GUID");
    d.tim = reg.value(QStringLiteral("TIM")).toDateTime();
    const QVariant nmr = reg.value(QStringLiteral("NMR"));

    DataSet &rep = *A16SZVM_dm->qA16SZVM;
    rep.close();
    rep.setParam(QStringLiteral("NMR_"), nmr);
    rep.open();
    // Without a report row the organisation's details stay empty, and Problems then refuses the
    // missing RPFR, ORG and INN.
    if (!rep.isEmpty()) {
        d.rpfr = text(rep, "RPFR");
        d.org = text(rep, "ORG");
        d.inn = text(rep, "INN");
        d.kpp = text(rep, "KPP");
    }

    DataSet &pers = *A16SZVM_dm->qA16SZVMA;
    pers.close();
    pers.setParam(QStringLiteral("NMR_"), nmr);
    // Before forming the stored NPP may be missing, so the persons are sorted by FIO and numbered
    // from their place; otherwise the stored numbers give the order.
    pers.setParam(QStringLiteral("IND_"), order == Order::AsForming ? QStringLiteral("FIO") : QStringLiteral("NPP"));
    pers.open();
    // Closes the persons on return and on an exception alike. It is the same dataset the window
    // opens through OpenPersons, so this loader must not run while such a scope is in use.
    struct Close { DataSet &ds; ~Close() { ds.close(); } } closer{pers};
    // The fields are looked up once; the loop then reads by row number and column index.
    Field *fNpp = pers.fieldByName(QStringLiteral("NPP")), *fFm = pers.fieldByName(QStringLiteral("FM")),
          *fIm = pers.fieldByName(QStringLiteral("IM")), *fOt = pers.fieldByName(QStringLiteral("OT")),
          *fNst = pers.fieldByName(QStringLiteral("NST")), *fInn = pers.fieldByName(QStringLiteral("INN"));
    d.persons.reserve(pers.recordCount());
    const int n = pers.recordCount();
    for (int row = 0; row < n; ++row) {
        SzvmPerson p;
        // Forming numbers the persons in this order.
        p.npp = order == Order::AsForming ? row + 1 : pers.valueAt(row, fNpp->index()).toInt();
        p.fm = pers.valueAt(row, fFm->index()).toString();
        p.im = pers.valueAt(row, fIm->index()).toString();
        p.ot = pers.valueAt(row, fOt->index()).toString();
        p.nst = pers.valueAt(row, fNst->index()).toString();
        p.inn = pers.valueAt(row, fInn->index()).toString();
        d.persons.append(std::move(p));
    }
    return d;
}

// An empty result means the file was written, a filled one that nothing was touched on disk. A
// failure of the writing itself arrives as an exception from Run, not as a refusal.
TRefusals ExportSzvmFile(const QString &folder, const QString &name)
{
    const SzvmFileData data = TA16SZVM_exp_class::LoadFromDataModules();
    const TRefusals problems = TA16SZVM_exp_class::Problems(data);
    if (!problems.isEmpty())
        return problems;
    TA16SZVM_exp_class(folder, name, data).Run();
    return {};
}
