/*
 * Finds pack numbers of one year that two reports hold at once, and refuses, reports or proposes
 * numbers accordingly. The report's year comes first, then every number held in that year, which
 * is split into the report's own and those of other reports with a matching insurer. The refusal
 * on claiming, the export refusals and the load log lines all come from that one comparison, so
 * they agree on what a clash is. Reads of held numbers go through the open write transaction when
 * there is one, so numbers just written by a forming or a load are counted.
 */
#include "core/packnumbers.h"

#include "core/zr_dm.h"
#include "core/zrexport.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"

#include <QRegularExpression>
#include <algorithm>

QString PackNumberTooHigh()
{
    return QStringLiteral("Номер пачки больше %1").arg(LastPackNumber);
}

PackNumberRefused::PackNumberRefused(const QString &reason) : std::runtime_error(reason.toStdString()) {}

// The last number itself still passes; only a greater one throws.
void CheckLastPackNumber(int last)
{
    if (last > LastPackNumber)
        throw PackNumberRefused();
}

QString NotFormedText(const std::exception &e)
{
    // The cast is on a pointer, so another exception type gives null instead of throwing. A
    // refusal's reason is then shown as it stands, and any other error goes through RaisedReason;
    // an empty reason leaves the first line alone.
    const auto *refused = dynamic_cast<const PackNumberRefused *>(&e);
    const QString reason = refused ? refused->reason() : Tzr_dm::RaisedReason(e);
    return QStringLiteral("Отчет не сформирован") + (reason.isEmpty() ? QString() : QLatin1Char('\n') + reason);
}

namespace packnumbers {

namespace {

// Inside a forming or a load the report's own numbers are not committed yet: read
// where they were written.
Transaction *readIn(Database &db)
{
    return db.inWriteScope() ? &db.writeTransaction() : nullptr;
}

// An unknown (empty) insurer matches every other. The relation is therefore not transitive: ""
// matches both "A" and "B", which do not match each other, so it cannot be used to group reports.
bool sameInsurer(const QString &a, const QString &b)
{
    return a.isEmpty() || b.isEmpty() || a == b;
}

bool rsv1Range(const QString &frm)
{
    return frm == QLatin1String("rsv-1");
}

// The numbers of report `nmr` and those other reports of its scope hold too.
struct Scope {
    QString year;
    QList<Held> own, others;
};

Scope scopeOf(Database &db, qint64 nmr)
{
    Scope s;
    s.year = YearOf(db, nmr);
    // Without a year, or without numbers of its own, the report gets empty lists, which the
    // callers see as no clash.
    if (s.year.isEmpty())
        return s;
    const QList<Held> all = HeldIn(db, s.year);
    for (const Held &h : all)
        if (h.nmr == nmr)
            s.own << h;
    if (s.own.isEmpty())
        return s;
    // The insurer is taken from the report's first row and stands for all its rows; the check
    // above guarantees that there is one.
    const QString rpfr = s.own.first().rpfr;
    for (const Held &h : all)
        if (h.nmr != nmr && sameInsurer(h.rpfr, rpfr))
            s.others << h;
    return s;
}

// Per number of the report that another report holds: the other reports.
QList<QPair<int, QList<Held>>> clashesIn(const Scope &s)
{
    // Each number is looked at once, in ascending order, and each other report is named once per
    // number. With own numbers 5, 3, 5 and report 20 holding 3 in two rows, the result is the
    // single pair 3 with report 20.
    QList<int> numbers;
    for (const Held &h : s.own)
        if (!numbers.contains(h.pch))
            numbers << h.pch;
    std::sort(numbers.begin(), numbers.end());
    QList<QPair<int, QList<Held>>> out;
    for (int n : numbers) {
        QList<Held> holders;
        for (const Held &h : s.others)
            if (h.pch == n && std::none_of(holders.cbegin(), holders.cend(), [&h](const Held &o) { return o.nmr == h.nmr; }))
                holders << h;
        if (!holders.isEmpty())
            out.append({n, holders});
    }
    return out;
}

} // namespace

QString YearOf(Database &db, qint64 nmr)
{
    const QVariantMap key{{QStringLiteral("NMR"), nmr}};
    QVariant year = db.selectValue(QStringLiteral("select trim(V.GOD) from ARSV1 R join V_PER V on V.NMP = R.NMP "
                                                  "where R.NMR = :NMR"),
                                   key);
    // The second table is asked only when the first gives no value. The left join keeps a report
    // whose period is not found, and its year then comes from GODP. An empty result means no year
    // is known.
    if (!year.isValid())
        year = db.selectValue(QStringLiteral("select trim(coalesce(V.GOD, A.GODP)) from AVERTAN A "
                                             "left join V_PER V on V.NMP = A.NMP where A.NMR = :NMR"),
                              key);
    return year.toString();
}

QList<Held> HeldIn(Database &db, const QString &year)
{
    Query q(db, QStringLiteral("select PCH, NMR, FRM, NMP, KOR, DAT, RPFR from PFR_PCH_SEL(:GOD_)"));
    q.setParam(QStringLiteral("GOD_"), year);
    q.open(readIn(db));
    QList<Held> out;
    // The values fill Held by position, so the select list and the struct's members must keep the
    // same order. FRM and RPFR are trimmed because they are later compared exactly and tested for
    // being empty.
    while (q.next())
        out.append({q.value(0).toInt(), q.value(1).toLongLong(), q.value(2).toString().trimmed(), q.value(3),
                    q.value(4).toInt(), q.value(5).toDate(), q.value(6).toString().trimmed()});
    return out;
}

QString ReportText(Database &db, const Held &h)
{
    QString kind;
    if (h.frm == QLatin1String("adv-6-2"))
        kind = QStringLiteral("АДВ-6-2");
    else if (h.frm == QLatin1String("szv-6-3"))
        kind = QStringLiteral("СЗВ-6-3");
    else if (h.frm == QLatin1String("szv-k"))
        kind = QStringLiteral("СЗВ-К");
    else
        kind = QStringLiteral("РСВ-1");
    // A report without a period key is described by its year alone.
    QString period;
    if (!h.nmp.isNull()) {
        Query q(db, QStringLiteral("select trim(MS1), trim(MS2), trim(GOD) from V_PER where NMP = :NMP"));
        q.setParam(QStringLiteral("NMP"), h.nmp);
        q.open(readIn(db));
        if (q.next())
            period = q.value(0).toString() + QLatin1Char('-') + q.value(1).toString() + QLatin1Char(':')
                     + q.value(2).toString();
    } else {
        period = YearOf(db, h.nmr);
    }
    QString text = kind + QLatin1Char(' ') + period;
    // Correction 2 dated 5 March 2014 adds ", корректировка 2 от 05.03.2014"; a zero correction or
    // an invalid date adds nothing.
    if (h.kor > 0)
        text += QStringLiteral(", корректировка %1").arg(h.kor);
    if (h.dat.isValid())
        text += QStringLiteral(" от ") + h.dat.toString(QStringLiteral("dd.MM.yyyy"));
    return text;
}

QStringList Clashes(Database &db, qint64 nmr)
{
    QStringList out;
    for (const auto &[number, holders] : clashesIn(scopeOf(db, nmr)))
        for (const Held &h : holders)
            out << QStringLiteral("пачка № %1: %2").arg(number).arg(ReportText(db, h));
    return out;
}

// Any returned row means the number is held. The insurer is not compared here, so this is stricter
// than clashesIn.
bool HeldByAnother(Database &db, const QString &year, int pch, qint64 nmr)
{
    return db.selectValue(QStringLiteral("select first 1 1 from PFR_PCH_SEL(:GOD_) where PCH = :P and NMR <> :NMR"),
                          {{QStringLiteral("GOD_"), year}, {QStringLiteral("P"), pch}, {QStringLiteral("NMR"), nmr}})
        .isValid();
}

int Proposal(Database &db, const QString &year, bool rsv1, qint64 nmr)
{
    // A stored report keeps its earlier number while no other report of the year holds it, so
    // forming it again does not renumber it. Zero stands for a report without a key and goes
    // straight to the procedure, as a null.
    if (nmr != 0) {
        const int before = db.selectValue(rsv1 ? QStringLiteral("select PCHF from ARSV1 where NMR = :NMR")
                                               : QStringLiteral("select PCHF from AVERTAN where NMR = :NMR"),
                                          {{QStringLiteral("NMR"), nmr}})
                               .toInt();
        if (before > 0 && !HeldByAnother(db, year, before, nmr))
            return before;
    }
    Query q(db, QStringLiteral("execute procedure PFR_PCH_NXT(:GOD_, :F, :T, :NMR)"));
    q.setParam(QStringLiteral("GOD_"), year);
    // The two kinds draw from ranges that do not overlap: РСВ-1 from 1 up to just below
    // FirstPersonifiedPack, the others from there to LastPackNumber.
    q.setParam(QStringLiteral("F"), rsv1 ? 1 : FirstPersonifiedPack);
    q.setParam(QStringLiteral("T"), rsv1 ? FirstPersonifiedPack - 1 : LastPackNumber);
    q.setParam(QStringLiteral("NMR"), nmr != 0 ? QVariant(nmr) : QVariant());
    q.execute(readIn(db) ? readIn(db) : &db.readTransaction());
    return q.value(QStringLiteral("PCH1")).toInt();
}

void Claim(Database &db, qint64 nmr, const QString &field)
{
    const QString year = YearOf(db, nmr);
    if (year.isEmpty())
        return;
    // The year is taken before the numbers are compared. In the reverse order two users forming at
    // the same time could each find a number free and both keep it.
    try {
        db.execute(QStringLiteral("execute procedure PFR_PCH_TAKE(:GOD_, :NMR_)"),
                   {{QStringLiteral("GOD_"), year}, {QStringLiteral("NMR_"), nmr}});
    } catch (const DbError &e) {
        // Another transaction holds the year's row: refused at once (no wait).
        if (!e.hasCode(FbCode::LockConflict) && !e.hasCode(FbCode::Deadlock) && !e.hasCode(FbCode::UpdateConflict))
            throw;
        throw PackNumberRefused(QStringLiteral("Номера пачек %1 года сейчас дает другой пользователь: "
                                               "сформируйте отчет еще раз, когда он закончит")
                                    .arg(year));
    }
    const Scope s = scopeOf(db, nmr);
    const auto clashes = clashesIn(s);
    if (clashes.isEmpty())
        return;
    QStringList lines;
    for (const auto &[number, holders] : clashes)
        for (const Held &h : holders)
            lines << QStringLiteral("Пачка № %1 уже у отчета %2").arg(number).arg(ReportText(db, h));
    // A clash implies at least one own row, so first() is valid here. Its form decides the range
    // from which the free number is offered.
    const bool rsv1 = rsv1Range(s.own.first().frm);
    lines << QStringLiteral("(«%1»: сформируйте отчет заново, свободен № %2)")
                 .arg(field)
                 .arg(Proposal(db, year, rsv1, nmr));
    throw PackNumberRefused(lines.join(QLatin1Char('\n')));
}

void AddExportRefusals(TRefusals &out, Database &db, qint64 nmr)
{
    for (const auto &[number, holders] : clashesIn(scopeOf(db, nmr)))
        for (const Held &h : holders)
            out << QStringLiteral("пачка № %1 уже у отчета %2 (расформируйте и сформируйте заново один из них)")
                       .arg(number)
                       .arg(ReportText(db, h));
}

// Without clashes nothing is returned, not even the heading; otherwise two blank lines close the
// block.
QStringList LoadLogLines(Database &db, qint64 nmr)
{
    const QStringList clashes = Clashes(db, nmr);
    if (clashes.isEmpty())
        return {};
    QStringList out{QStringLiteral("Номера пачек, которые год уже дал другим отчетам (выгрузка любого из двух "
                                   "отчетов откажет, пока номер у обоих):")};
    for (const QString &c : clashes)
        out << QStringLiteral(" [!] ") + c;
    out << QString() << QString();
    return out;
}

// "A-DCK-00012-DPT-B" gives 12, in either letter case. Zero means no number was found, as with six
// digits between the marks.
int NumberOfFileName(const QString &fileName)
{
    static const QRegularExpression re(QStringLiteral("-DCK-(\\d{1,5})-DPT-"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(fileName);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

} // namespace packnumbers
