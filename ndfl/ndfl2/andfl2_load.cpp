#include "ndfl/ndfl2/andfl2_load.h"

#include "core/certificatenumbers.h"
#include "core/zr_dm.h"
#include "ndfl/ndfl2/ndfl2numbers.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "platform/common/formats.h"

#include <QSet>
#include <functional>

namespace {

const QStringList kEmployeeTexts = {"FM", "IM", "OT", "GRA", "KUDL", "NUDL", "ADR_P", "INN", "KODIN", "ADRIN"};

QString dateText(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QStringLiteral("  .  .    ");
}

QVariant dateValue(const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate)); }

QString nameKey(const QString &fm, const QString &im, const QString &ot)
{
    return (fm + QChar(0x1F) + im + QChar(0x1F) + ot).toCaseFolded();
}

// The employee book in memory, looked up as a Locate on the first matching row would:
// by INN exactly, or by name without regard to case among those without INN.
class EmployeeBook {
public:
    QVector<Ndfl2Employee> rows;

    void load(Database &db)
    {
        Query q(db, QStringLiteral("select INS, FM, IM, OT, DR, GRA, KUDL, NUDL, ADR_P, KODIN, ADRIN, INN "
                                   "from PASPO_SEL(NULL)"));
        q.open();
        static const QStringList columns = {"FM", "IM", "OT", "", "GRA", "KUDL", "NUDL", "ADR_P", "KODIN", "ADRIN", "INN"};
        while (q.next()) {
            Ndfl2Employee e;
            e.INS = q.value(0).toLongLong();
            for (int i = 0; i < columns.size(); ++i)
                if (!columns.at(i).isEmpty())
                    e.Texts.insert(columns.at(i), q.isNull(1 + i) ? QString() : q.value(1 + i).toString());
            e.DR = q.value(4).toDate();
            rows.append(std::move(e));
        }
        reindex();
    }

    int find(const QString &inn, const QString &fm, const QString &im, const QString &ot) const
    {
        if (!inn.isEmpty()) {
            const auto it = m_byInn.constFind(inn);
            if (it != m_byInn.constEnd())
                return *it;
        }
        const auto it = m_byName.constFind(nameKey(fm, im, ot));
        return it == m_byName.constEnd() ? -1 : *it;
    }

    int add(Ndfl2Employee e)
    {
        rows.append(std::move(e));
        index(int(rows.size()) - 1);
        return int(rows.size()) - 1;
    }

    // After the row's INN or names changed.
    void changed() { reindex(); }

private:
    void index(int i)
    {
        const Ndfl2Employee &e = rows.at(i);
        const QString inn = e.Texts.value(QStringLiteral("INN"));
        if (!inn.isEmpty())
            m_byInn.insert(inn, std::min(i, m_byInn.value(inn, i)));
        else {
            const QString key = nameKey(e.Texts.value(QStringLiteral("FM")), e.Texts.value(QStringLiteral("IM")),
                                        e.Texts.value(QStringLiteral("OT")));
            m_byName.insert(key, std::min(i, m_byName.value(key, i)));
        }
    }
    void reindex()
    {
        m_byInn.clear();
        m_byName.clear();
        for (int i = 0; i < rows.size(); ++i)
            index(i);
    }
    QHash<QString, int> m_byInn, m_byName;
};

// The lines of the certificates, one prepared insert.
class LineWriter {
public:
    explicit LineWriter(Database &db)
        : m_q(db, QStringLiteral("insert into A10NDFL2B (NMB, NMA, DXV, NBB, MES, KOD, SMM) "
                                 "values (:NMB, :NMA, :DXV, :NBB, :MES, :KOD, :SMM)"))
    {
    }
    void add(qint64 nmb, qint64 nma, const TA2NDFLC &line, const QVariant &nbb)
    {
        m_q.setParam(QStringLiteral("NMB"), nmb);
        m_q.setParam(QStringLiteral("NMA"), nma);
        m_q.setParam(QStringLiteral("DXV"), line.DXV);
        m_q.setParam(QStringLiteral("NBB"), nbb);
        m_q.setParam(QStringLiteral("MES"), line.MES);
        m_q.setParam(QStringLiteral("KOD"), line.KOD);
        m_q.setParam(QStringLiteral("SMM"), line.SMM.toVariant());
        m_q.execute();
    }

private:
    Query m_q;
};

// A line the register's unique index would refuse as a repeat (the same month and
// code twice among the incomes, a deduction code twice on one income or twice in
// the table), found before anything of the block is written. Firebird compares
// texts without trailing blanks, and so does this.
// The repeated line, or an empty text when none repeats.
QString repeatsALine(const TA2NDFLB &b)
{
    auto cut = [](QString t) {
        while (t.endsWith(QLatin1Char(' ')))
            t.chop(1);
        return t;
    };
    QSet<QString> seen;
    auto fresh = [&](const TA2NDFLC &c, int parent) {
        const QString k = cut(c.DXV) + QLatin1Char('|') + QString::number(parent) + QLatin1Char('|') + cut(c.MES)
                          + QLatin1Char('|') + cut(c.KOD);
        const qsizetype before = seen.size();
        seen.insert(k);
        return seen.size() > before;
    };
    auto said = [](const TA2NDFLC &c) {
        return c.MES.isEmpty() ? QStringLiteral("повторяется вычет %1").arg(c.KOD)
                               : QStringLiteral("повторяется доход %1 за месяц %2").arg(c.KOD, c.MES);
    };
    for (int i = 0; i < b.Lines.size(); ++i) {
        const TA2NDFLC &c = b.Lines.at(i);
        if (!fresh(c, 0))
            return said(c);
        for (const TA2NDFLC &v : c.Deductions)
            if (!fresh(v, i + 1))
                return said(v);
    }
    return QString();
}

// The rate as the register's lists show it («д13» for dividends from 2015).
QString rateText(int sta, int year) { return sta == 9 && year >= 2015 ? QStringLiteral("д13") : QString::number(sta); }

// What the log says of a block stored: the rate it is stored at when that is not the
// file's (a block of dividends at 13 becomes a «д13» certificate), and each notice the
// certificate does not keep, with its line. A block stored at its own rate with its
// notice, if any, says nothing.
QStringList blockNotes(const TA2NDFLB &b, int year)
{
    QStringList out;
    if (b.Sta != b.Rate)
        out << QStringLiteral("     строка %1: СведДох по ставке %2, все доходы с кодом %3: загружен как справка по ставке %4")
                   .arg(b.Line)
                   .arg(b.Rate)
                   .arg(QLatin1String(kNdfl2DividendCode), rateText(b.Sta, year));
    bool propertyKept = false;
    for (const Ndfl2Notice &notice : b.Notices) {
        QString why;
        if (notice.Kind == QStringLiteral("УведИмущВыч")) {
            if (!propertyKept) {
                propertyKept = true;
                continue;
            }
            why = QStringLiteral("справка хранит одно уведомление об имущественном вычете (загружено № %1)").arg(b.UDOKU);
        } else if (notice.Kind == QStringLiteral("УведСоцВыч")) {
            why = QStringLiteral("справка не хранит уведомлений о социальном вычете");
        } else {
            why = QStringLiteral("справка не хранит уведомлений о фиксированных авансовых платежах");
        }
        out << QStringLiteral("     строка %1: %2 № %3 от %4, ИФНС %5 не загружено: %6")
                   .arg(notice.Line)
                   .arg(notice.Kind, Fmt::quotedStart(notice.Number, 20), dateText(notice.Date),
                        Fmt::quotedStart(notice.Office, 4), why);
    }
    return out;
}

// A cancellation (correction 99) of 5.04 carries no СведДох: the person's certificate
// is kept with the rate its taxpayer status stands for, no figures.
int rateOfStatus(const QString &status)
{
    if (status == QLatin1String("1"))
        return 13;
    if (status == QLatin1String("2"))
        return 30;
    if (status == QLatin1String("3"))
        return 15;
    return 0;
}

} // namespace

namespace {

// The mark of one value reconciled with the employee's column: " [*]" when the
// column was empty (filled) or is replaced, " [#]" when it differs and is kept,
// `same` when they are equal.
QString reconcile(bool columnEmpty, bool equal, bool update, const std::function<void()> &take, Ndfl2LoadCounters &n,
                  const QString &same = QString())
{
    if (columnEmpty) {
        take();
        ++n.FieldsFilled;
        return QStringLiteral(" [*]");
    }
    if (equal)
        return same;
    ++n.FieldsDiffering;
    if (!update)
        return QStringLiteral(" [#]");
    take();
    return QStringLiteral(" [*]");
}

} // namespace

void MergeTextField(const QString &Value, Ndfl2Employee &employee, QString &Part, bool Update,
                    const QString &FieldName, Ndfl2LoadCounters &counters)
{
    Part.clear();
    if (!Value.isEmpty()) {
        const QString column = employee.Texts.value(FieldName);
        Part = Value + reconcile(column.isEmpty(), QString::compare(column, Value, Qt::CaseInsensitive) == 0, Update,
                                 [&] {
                                     employee.Texts.insert(FieldName, Value);
                                     employee.Changed = true;
                                 },
                                 counters);
    }
    Part += QStringLiteral("; ");
}

void MergeDateField(Ndfl2Employee &employee, QString &Part, bool Update, const QDate &Value,
                    Ndfl2LoadCounters &counters)
{
    Part.clear();
    if (Value.isValid())
        Part = dateText(Value) + reconcile(!employee.DR.isValid(), employee.DR == Value, Update,
                                           [&] {
                                               employee.DR = Value;
                                               employee.Changed = true;
                                           },
                                           counters);
    Part += QStringLiteral("; ");
}

namespace {

// What the log says of the numbers the register stored: each number of the file that
// another person of the scope holds (another register of the year, agent and territory,
// or this file), and each person the program sent under another number. Keyed by the
// person; `collisions` counts the numbers said.
QHash<qint64, QStringList> numberNotes(Database &db, qint64 nmr, int &collisions)
{
    QHash<qint64, QStringList> out;
    collisions = 0;
    QSet<QPair<qint64, int>> said;
    for (const ndfl2numbers::SharedNumber &s : ndfl2numbers::SharedNumbers(db, nmr)) {
        const QString whose = s.second.nmr == nmr
                                  ? QStringLiteral("%1 в этом же файле").arg(s.second.name())
                                  : QStringLiteral("%1 (%2)").arg(s.second.name(),
                                                                  ndfl2numbers::RegisterText(s.second.dok, s.second.kor,
                                                                                             s.second.dat));
        out[s.first.ins] << QStringLiteral("     № %1: этот номер того же года, налогового агента и ОКТМО уже у "
                                           "другого работника — %2; справка хранит номер файла, новым справкам года "
                                           "он не дается")
                                .arg(s.spn)
                                .arg(whose);
        if (!said.contains({s.first.ins, s.spn})) {
            said.insert({s.first.ins, s.spn});
            ++collisions;
        }
    }
    // The program's own certificate of the person, sent under another number: its
    // corrections follow that one.
    Query q(db, QStringLiteral(
                    "select A.INS, A.SPN, X.SPN, R.DOK, R.KOR, R.DAT from A10NDFL2A A "
                    "join A10NDFL2_YEAR(:N) C on 1 = 1 join ANDFL2 R on R.NMR = C.NMR "
                    "join A10NDFL2A X on X.NMR = C.NMR and X.INS = A.INS "
                    "where A.NMR = :N and C.NMR <> :N and A.SPN > 0 and X.SPN > 0 and X.SPN <> A.SPN and R.DOK > 0 "
                    "and R.SPS = (R.NMP / 1000) || '|' || TRIM(COALESCE(R.OKATO, '')) "
                    "group by A.INS, A.SPN, X.SPN, R.DOK, R.KOR, R.DAT order by A.INS, R.DAT, R.DOK, R.KOR"));
    q.setParam(QStringLiteral("N"), nmr);
    q.open();
    while (q.next())
        out[q.value(0).toLongLong()]
            << QStringLiteral("     № %1 в файле, а программа отправила справку этого работника под № %2 (%3): ее "
                              "корректировки идут под № %2")
                   .arg(q.value(1).toInt())
                   .arg(q.value(2).toInt())
                   .arg(ndfl2numbers::RegisterText(q.value(3).toInt(), q.value(4).toInt(), q.value(5).toDate()));
    return out;
}

} // namespace

Ndfl2LoadResult WriteNdfl2Load(const Ndfl2ParsedFile &file, const Ndfl2LoadTarget &target, bool update,
                               const QString &sourceName)
{
    Database &db = zr_dm->db;
    Ndfl2LoadResult result;
    Ndfl2LoadCounters &n = result.Counters;
    QStringList &log = result.Log;
    log << QStringLiteral("Файл: ") + sourceName;

    CertificateNumbersGuard numbers(db);
    WriteScope scope(db);

    // Every key the register, its certificates and lines take, drawn at once.
    qint64 keys = 1;
    for (const TA2NDFLA &a : file.Documents) {
        keys += 1;   // a cancellation's certificate
        for (const TA2NDFLB &b : a.Rates) {
            keys += 1;
            for (const TA2NDFLC &c : b.Lines)
                keys += 1 + c.Deductions.size();
        }
    }
    qint64 nextKey = db.selectValue(QStringLiteral("select gen_id(NMR_ID, cast(:K as bigint)) from RDB$DATABASE"),
                                    {{"K", keys}})
                         .toLongLong()
                     - keys + 1;
    const qint64 nmr = nextKey++;
    result.Nmr = nmr;

    // The correction number the file's certificates carry (5.04 on; none before).
    int correction = 0;
    for (const TA2NDFLA &a : file.Documents)
        if (a.Correction >= 0) {
            correction = a.Correction;
            break;
        }
    const bool cancellation = correction == 99;
    const int year = file.Header.Year.toInt();
    const bool computedTaxes = target.Spp.trimmed() == QLatin1String("1");
    // The register holds the numbers its file gives, in its scope (year and territory).
    const QString numbersScope = QString::number(target.Nmp / 1000) + QLatin1Char('|') + target.Okato.trimmed();
    db.execute(QStringLiteral("insert into ANDFL2 (NMR, DAT, DOK, NMP, KOR, OKATO, SPP, STS, STR, PRM, FNM1, FNM2, FNM3, "
                              "SPS) values (:NMR, :DAT, 0, :NMP, :KOR, :OKATO, :SPP, '*', :STR, '', 'NO_NDFL2', '', '', "
                              ":SPS)"),
               {{"NMR", nmr}, {"DAT", dateValue(target.Dat)}, {"NMP", target.Nmp}, {"KOR", correction},
                {"OKATO", target.Okato.trimmed()}, {"SPP", target.Spp.trimmed()}, {"STR", target.Str},
                {"SPS", numbersScope}});
    // The agent the file is of: its numbers are that agent's (a branch's КПП apart from
    // the head office's).
    db.execute(QStringLiteral("insert into A10NDFL2 (NMR, IFNS1, IFNS2, LIC, INN, KPP) values (:NMR, :I1, :I2, :LIC, "
                              ":INN, :KPP)"),
               {{"NMR", nmr}, {"I1", target.Ifns1.trimmed()}, {"I2", target.Ifns2.trimmed()},
                {"LIC", file.Header.AgentKind}, {"INN", file.Header.AgentInn.trimmed()},
                {"KPP", file.Header.AgentKpp.trimmed()}});

    EmployeeBook book;
    book.load(db);

    Query addEmployee(db, QStringLiteral("insert into PASPO (INS, SPN, FM, IM, OT, DR, GRA, KUDL, NUDL, ADR_P, KODIN, "
                                         "ADRIN, INN) values (:INS, :SPN, :FM, :IM, :OT, :DR, :GRA, :KUDL, :NUDL, "
                                         ":ADR_P, :KODIN, :ADRIN, :INN)"));
    Query nextSpn(db, QStringLiteral("execute procedure PASPO_NXT_SPN"));
    Query nextIns(db, QStringLiteral("execute procedure PASPO_NXT_INS"));
    Query saveEmployee(db, QStringLiteral("update PASPO set FM = :FM, IM = :IM, OT = :OT, DR = :DR, GRA = :GRA, "
                                          "KUDL = :KUDL, NUDL = :NUDL, ADR_P = :ADR_P, KODIN = :KODIN, ADRIN = :ADRIN, "
                                          "INN = :INN where INS = :INS"));
    Query addCertificate(db, QStringLiteral(
                                 "insert into A10NDFL2A (NMA, NMR, INS, SPN, STA, FM, IM, OT, INN, DR, GRA, KUDL, NUDL, "
                                 "ADRRF, KODIN, ADRIN, AVT1, AVT2, SDO, SNB, SNI, SNU, SNO, SNL, SNN, UDATA, UDOKU, UIFNS) "
                                 "values (:NMA, :NMR, :INS, :SPN, :STA, :FM, :IM, :OT, :INN, :DR, :GRA, :KUDL, :NUDL, "
                                 ":ADRRF, :KODIN, :ADRIN, :AVT1, :AVT2, :SDO, :SNB, :SNI, :SNU, :SNO, :SNL, :SNN, :UDATA, :UDOKU, "
                                 ":UIFNS)"));
    LineWriter lines(db);
    QSet<QPair<qint64, int>> rates;   // (employee, rate) of the certificates written
    QVector<QStringList> said;        // the log's lines of each Документ, in file order
    QHash<qint64, int> saidOf;        // the first Документ stored of each person
    int refusedDocuments = 0;

    for (const TA2NDFLA &a : file.Documents) {
        ++n.DocumentsRead;
        QStringList &out = said.emplace_back();
        // A cancellation's Документ, which has no block, keeps the person's certificate
        // without figures.
        QVector<TA2NDFLB> blocks = a.Rates;
        if (blocks.isEmpty() && cancellation) {
            TA2NDFLB kept;
            kept.Rate = kept.Sta = rateOfStatus(a.Status);
            blocks.append(kept);
        }

        // A Документ is stored whole or not at all: each block the register's unique
        // constraints would refuse as a repeat (a second certificate of the person at
        // that rate, in this Документ or an earlier one; a repeated line) is found before
        // anything is written, and then neither the employee book nor the register takes
        // anything of it. One " [-] " line names every cause, rate and line.
        const int found = book.find(a.INN, a.FM, a.IM, a.OT);
        const qint64 knownIns = found < 0 ? 0 : book.rows.at(found).INS;
        QStringList refusals;
        QHash<int, qint64> ratesOfDocument;   // the stored rate of each block read, and its line
        for (const TA2NDFLB &b : std::as_const(blocks)) {
            QString refusal;
            if (ratesOfDocument.contains(b.Sta))
                // Two blocks at one rate are two certificates of one rate: never the two
                // stored as something else, nor the first alone as if it were the whole.
                refusal = QStringLiteral("второй блок сведений о доходах по той же ставке в справке, первый в строке %1")
                              .arg(ratesOfDocument.value(b.Sta));
            else if (knownIns != 0 && rates.contains({knownIns, b.Sta}))
                refusal = QStringLiteral("уже есть сведения по работнику");
            else
                refusal = repeatsALine(b);
            if (!ratesOfDocument.contains(b.Sta))
                ratesOfDocument.insert(b.Sta, b.Line);
            if (!refusal.isEmpty())
                refusals << refusal + QStringLiteral(" (ставка %1, строка %2)").arg(rateText(b.Sta, year)).arg(b.Line);
        }
        if (!refusals.isEmpty()) {
            ++refusedDocuments;
            out << QStringLiteral(" [-] ") + a.INN + QStringLiteral("    ; ") + a.FM + QStringLiteral("; ") + a.IM
                       + QStringLiteral("; ") + a.OT + QStringLiteral("; ") + refusals.join(QStringLiteral("; "))
                       + QStringLiteral(": справка не загружена");
            out << QStringLiteral("     справка № %1 (строка %2): не записано ничего — ни сведений о доходах, ни данных "
                                  "работника в справочник")
                       .arg(a.Number)
                       .arg(a.Line);
            out << QString();
            continue;
        }

        // The recipient: found or added, then reconciled; his line shows and counts
        // every change to the book.
        QString line;
        int at = found;
        if (at < 0) {
            Ndfl2Employee e;
            nextSpn.execute();
            const QVariant spn = nextSpn.value(QStringLiteral("SPN_NXT"));
            nextIns.execute();
            e.INS = nextIns.value(QStringLiteral("INS_NXT")).toLongLong();
            const QList<QPair<const char *, QString>> texts = {
                {"FM", a.FM},     {"IM", a.IM},       {"OT", a.OT},         {"GRA", a.GRA},       {"KUDL", a.KUDL},
                {"NUDL", a.NUDL}, {"ADR_P", a.ADRRF}, {"KODIN", a.KODIN}, {"ADRIN", a.ADRIN}, {"INN", a.INN}};
            addEmployee.setParam(QStringLiteral("INS"), e.INS);
            addEmployee.setParam(QStringLiteral("SPN"), spn);
            for (const auto &[column, value] : texts) {
                e.Texts.insert(QLatin1String(column), value);
                addEmployee.setParam(QLatin1String(column), value);
            }
            e.DR = a.DR;
            addEmployee.setParam(QStringLiteral("DR"), dateValue(a.DR));
            addEmployee.execute();
            ++n.EmployeesAdded;
            at = book.add(e);
            const Ndfl2Employee &x = book.rows.at(at);
            auto t = [&x](const char *c) { return x.Texts.value(QLatin1String(c)); };
            line = QStringLiteral(" [+] ") + t("INN") + QStringLiteral("    ; ") + t("FM") + QStringLiteral("; ") + t("IM")
                   + QStringLiteral("; ") + t("OT") + QStringLiteral("; ") + dateText(x.DR) + QStringLiteral("; ")
                   + t("GRA") + QStringLiteral("; ") + t("KUDL") + QStringLiteral("; ") + t("NUDL")
                   + QStringLiteral("; ") + t("ADR_P");
        } else {
            Ndfl2Employee &e = book.rows[at];
            e.Changed = false;
            line = QStringLiteral("     ");
            if (!a.INN.isEmpty()) {
                const QString inn = e.Texts.value(QStringLiteral("INN"));
                line += a.INN
                        + reconcile(inn.isEmpty(), QString::compare(inn, a.INN, Qt::CaseInsensitive) == 0, update,
                                    [&] {
                                        e.Texts.insert(QStringLiteral("INN"), a.INN);
                                        e.Changed = true;
                                    },
                                    n, QStringLiteral("    "));
            }
            line += QStringLiteral("; ");
            QString part;
            for (const auto &[column, value] :
                 QList<QPair<const char *, QString>>{{"FM", a.FM}, {"IM", a.IM}, {"OT", a.OT}}) {
                MergeTextField(value, e, part, update, QLatin1String(column), n);
                line += part;
            }
            MergeDateField(e, part, update, a.DR, n);
            line += part;
            for (const auto &[column, value] : QList<QPair<const char *, QString>>{
                     {"GRA", a.GRA}, {"KUDL", a.KUDL}, {"NUDL", a.NUDL}, {"ADR_P", a.ADRRF}}) {
                MergeTextField(value, e, part, update, QLatin1String(column), n);
                line += part;
            }
            if (e.Changed) {
                for (const QString &c : kEmployeeTexts)
                    saveEmployee.setParam(c, e.Texts.value(c));
                saveEmployee.setParam(QStringLiteral("DR"), dateValue(e.DR));
                saveEmployee.setParam(QStringLiteral("INS"), e.INS);
                saveEmployee.execute();
                book.changed();
            }
        }
        const qint64 ins = book.rows.at(at).INS;
        out << line;

        // One certificate per rate block, with its lines.
        QStringList stored;
        for (const TA2NDFLB &b : std::as_const(blocks)) {
            const qint64 nma = nextKey++;
            // The taxes follow the computed ones ("a") where the figures agree, as a
            // new certificate of a register of sign 1 starts; typed by hand otherwise.
            const bool followsComputed = computedTaxes && b.SNU == b.SNI;
            const bool followsWithheld = computedTaxes && year >= 2011 && b.SNO == b.SNU;
            addCertificate.setParams({{"NMA", nma},        {"NMR", nmr},         {"INS", ins},
                                      {"SPN", a.Number},   {"STA", b.Sta},       {"FM", a.FM},
                                      {"IM", a.IM},        {"OT", a.OT},         {"INN", a.INN},
                                      {"DR", dateValue(a.DR)}, {"GRA", a.GRA},   {"KUDL", a.KUDL},
                                      {"NUDL", a.NUDL},    {"ADRRF", a.ADRRF},   {"KODIN", a.KODIN},
                                      {"ADRIN", a.ADRIN},
                                      {"AVT1", followsComputed ? QStringLiteral("a") : QString()},
                                      {"AVT2", followsWithheld ? QStringLiteral("a") : QString()},
                                      {"SDO", b.SDO.toVariant()}, {"SNB", b.SNB.toVariant()},
                                      {"SNI", b.SNI},      {"SNU", b.SNU},       {"SNO", b.SNO},
                                      {"SNL", b.SNL},      {"SNN", b.SNN},       {"UDATA", dateValue(b.UDATA)},
                                      {"UDOKU", b.UDOKU},  {"UIFNS", b.UIFNS}});
            addCertificate.execute();
            rates.insert({ins, b.Sta});
            ++n.CertificatesAdded;
            stored << rateText(b.Sta, year);
            out << blockNotes(b, year);
            const QVariant none(QMetaType(QMetaType::LongLong));
            for (const TA2NDFLC &c : b.Lines) {
                const qint64 nmb = nextKey++;
                lines.add(nmb, nma, c, none);
                for (const TA2NDFLC &v : c.Deductions)
                    lines.add(nextKey++, nma, v, nmb);
            }
        }
        out << QStringLiteral("     справка № %1 загружена: %2 %3")
                   .arg(a.Number)
                   .arg(stored.size() == 1 ? QStringLiteral("ставка") : QStringLiteral("ставки"),
                        stored.join(QStringLiteral(", ")));
        if (!saidOf.contains(ins))
            saidOf.insert(ins, int(said.size()) - 1);
        out << QString();
    }

    // The numbers the file gives are said against what the scope holds, under the
    // scope's lock: no forming of the year gives a number meanwhile that the log would
    // not see.
    ndfl2numbers::TakeScope(db, nmr);
    int collisions = 0;
    const QHash<qint64, QStringList> notes = numberNotes(db, nmr, collisions);
    for (auto it = notes.cbegin(); it != notes.cend(); ++it)
        if (const auto at = saidOf.constFind(it.key()); at != saidOf.cend()) {
            QStringList &out = said[*at];
            out.insert(out.size() - 1, it.value().join(QLatin1Char('\n')));
        }
    for (const QStringList &l : std::as_const(said))
        for (const QString &x : l)
            log << x.split(QLatin1Char('\n'));

    log << QStringLiteral("Обработано сведений о доходах: %1").arg(n.DocumentsRead)
        << QStringLiteral("Добавлено сведений о доходах: %1").arg(n.CertificatesAdded)
        << QStringLiteral("Отказано в загрузке справок [-]: %1").arg(refusedDocuments)
        << QStringLiteral("Добавлено новых работников [+]: %1").arg(n.EmployeesAdded)
        << QStringLiteral("Добавлено данных по работникам [*]: %1").arg(n.FieldsFilled)
        << (update ? QStringLiteral("Обновлено данных по работникам [#]: %1")
                   : QStringLiteral("Несовпадений по данным работников [#]: %1"))
               .arg(n.FieldsDiffering)
        << QStringLiteral("Номеров справок, которые уже у других работников года: %1").arg(collisions)
        << QString();
    scope.commit();
    numbers.keep();
    return result;
}
