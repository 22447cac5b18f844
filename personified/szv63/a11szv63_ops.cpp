/*
 * Forms and unforms a report in the database and turns a formed one into XML files, one for each
 * batch. LoadExport gathers the report, its batches and their numbered records into an ExportData;
 * Problems, FileName and WriteFiles then work from that copy without touching the database. Each
 * file holds the inventory followed by the batch's records. Records enter the export only once
 * they have a number (NZL), which unforming clears again.
 */
#include "personified/szv63/a11szv63_ops.h"
#include "personified/field_values.h"

#include "personified/avertan_form.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

#include <QDir>
#include <QHash>

namespace szv63 {

namespace {

using fieldvalues::dec;

QString month(int m) { return QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')); }

// An unknown or empty code gives an empty string, which optional() turns into a missing element
// instead of an empty one.
QString typeText(const QString &sve)
{
    if (sve == QLatin1String("1"))
        return QStringLiteral("ОТМЕНЯЮЩАЯ");
    if (sve == QLatin1String("2"))
        return QStringLiteral("КОРРЕКТИРУЮЩАЯ");
    if (sve == QLatin1String("3"))
        return QStringLiteral("ИСХОДНАЯ");
    return {};
}

QString contractText(const QString &dgv)
{
    if (dgv == QLatin1String("t"))
        return QStringLiteral("ТРУДОВОЙ");
    if (dgv == QLatin1String("g"))
        return QStringLiteral("ГРАЖДАНСКО-ПРАВОВОЙ");
    return {};
}

void optional(pfr700::Writer &w, const QString &name, const QString &value)
{
    if (!value.isEmpty())
        w.WriteElement(name, value);
}

// Serves both the month lines and the closing total of a record: m from 1 to 12 writes the month,
// 0 leaves that element out.
void sums(pfr700::Writer &w, const QString &kind, int m, const Decimal &v, const Decimal &s)
{
    w.Open(QStringLiteral("СуммаВыплатИвознаграждений"));
    w.WriteElement(QStringLiteral("ТипСтроки"), kind);
    if (m > 0)
        w.WriteElement(QStringLiteral("Месяц"), QString::number(m));
    w.WriteElement(QStringLiteral("СуммаВыплатВсего"), pfr700::MoneyText(v));
    w.WriteElement(QStringLiteral("СуммаВыплатНачисленыСтраховыеВзносы"), pfr700::MoneyText(s));
    w.WriteEndTag();
}

// Document 1 of the pack. Its record count and sums are the ones stored with the batch, not
// recounted from b.records, so a change to the records has to reach the stored totals as well.
void inventory(pfr700::Writer &w, const ExportData &d, const Batch &b)
{
    const pfr700::Szv6Report &r = d.report;
    w.Open(QStringLiteral("ВХОДЯЩАЯ_ОПИСЬ_ПО_СУММАМ_ВЫПЛАТ"));
    w.WriteElement(QStringLiteral("НомерВпачке"), QStringLiteral("1"));
    w.WriteElement(QStringLiteral("ТипВходящейОписи"), QStringLiteral("ОПИСЬ ПАЧКИ"));
    pfr700::WritePackCompiler(w, r);
    w.Open(QStringLiteral("НомерПачки"));
    w.WriteElement(QStringLiteral("Основной"), QString::number(b.pch));
    w.WriteEndTag();
    w.Open(QStringLiteral("СоставДокументов"));
    w.WriteElement(QStringLiteral("Количество"), QStringLiteral("1"));
    w.Open(QStringLiteral("НаличиеДокументов"));
    w.WriteElement(QStringLiteral("ТипДокумента"), QStringLiteral("СВЕДЕНИЯ_О_СУММЕ_ВЫПЛАТ_И_ВОЗНАГРАЖДЕНИЙ"));
    w.WriteElement(QStringLiteral("Количество"), QString::number(b.kzl));
    w.WriteEndTag();
    w.WriteEndTag();
    w.WriteElement(QStringLiteral("ДатаСоставления"), pfr700::DateText(r.date));
    optional(w, QStringLiteral("ТипСведений"), typeText(b.sve));
    w.WriteElement(QStringLiteral("КодКатегории"), w.XmlText(b.kat));
    optional(w, QStringLiteral("ТипДоговора"), contractText(b.dgv));
    w.WriteElement(QStringLiteral("ОтчетныйГод"), w.XmlText(r.year));
    w.Open(QStringLiteral("СуммаВыплатИвознаграждений"));
    w.WriteElement(QStringLiteral("ТипСтроки"), QStringLiteral("ИТОГО ПО ПАЧКЕ"));
    w.WriteElement(QStringLiteral("СуммаВыплатВсего"), pfr700::MoneyText(b.vpl));
    w.WriteElement(QStringLiteral("СуммаВыплатНачисленыСтраховыеВзносы"), pfr700::MoneyText(b.sop));
    w.WriteEndTag();
    w.WriteEndTag();
}

// Type, category and contract come from the batch, not from the record, so all documents of one
// file agree on them. Elements are written in the order of the calls, so moving a line changes the
// layout of the file.
void record(pfr700::Writer &w, const ExportData &d, const Batch &b, const Record &p)
{
    const pfr700::Szv6Report &r = d.report;
    w.Open(QStringLiteral("СВЕДЕНИЯ_О_СУММЕ_ВЫПЛАТ_И_ВОЗНАГРАЖДЕНИЙ"));
    // The number forming gave the record (the inventory is the pack's document 1),
    // the one its lists and printed forms show.
    w.WriteElement(QStringLiteral("НомерВпачке"), QString::number(p.nzl));
    optional(w, QStringLiteral("ТипСведений"), typeText(b.sve));
    w.WriteElement(QStringLiteral("СтраховойНомер"), w.XmlText(p.nst));
    w.Open(QStringLiteral("ФИО"));
    w.WriteElement(QStringLiteral("Фамилия"), w.UpperText(p.fm));
    w.WriteElement(QStringLiteral("Имя"), w.UpperText(p.im));
    w.WriteElement(QStringLiteral("Отчество"), w.UpperText(p.ot));
    w.WriteEndTag();
    w.WriteElement(QStringLiteral("РегистрационныйНомер"), w.XmlText(r.rpfr));
    w.WriteElement(QStringLiteral("НаименованиеКраткое"), w.UpperText(r.org));
    w.Insurer(r.inn, r.kpp);
    w.WriteElement(QStringLiteral("КодКатегории"), w.XmlText(b.kat));
    optional(w, QStringLiteral("ТипДоговора"), contractText(b.dgv));
    w.WriteElement(QStringLiteral("ОтчетныйГод"), w.XmlText(r.year));
    w.WriteElement(QStringLiteral("ДатаЗаполнения"), pfr700::DateText(r.date));
    // A cancelling record (type "1") carries no sums at all, not even the total line.
    if (b.sve != QLatin1String("1")) {
        Decimal vpl, sop;
        for (int m = 0; m < 12; ++m) {
            vpl += p.v[m];
            sop += p.s[m];
            // A month is left out only when both amounts are zero: 15000 paid in March with 0
            // subject to contributions still gives a line for month 3. The total follows even if
            // all twelve months were skipped.
            if (!p.v[m].isZero() || !p.s[m].isZero())
                sums(w, QStringLiteral("МЕСЯЦ"), m + 1, p.v[m], p.s[m]);
        }
        sums(w, QStringLiteral("ИТОГО"), 0, vpl, sop);
    }
    w.WriteEndTag();
}

} // namespace

bool HasRecords(Database &db, qint64 nmr)
{
    // One row is enough to answer, so the query stops at the first; records count whether or not
    // they are numbered yet.
    Query q(db, QStringLiteral("select first 1 1 from A11SZV63A where NMR = :NMR"));
    q.setParam(QStringLiteral("NMR"), nmr);
    q.open();
    return q.next();
}

// Creates the batches through the database procedure and marks the report formed under one write
// scope, then returns the last pack number used. An exception on the way leaves before commit().
int FormReport(Database &db, qint64 nmr, int pch1)
{
    WriteScope scope(db);
    Query cre(db, QStringLiteral("select PCH2 from A11SZV63B_CRE(:NMR_, :PCH1_)"));
    cre.setParam(QStringLiteral("NMR_"), nmr);
    cre.setParam(QStringLiteral("PCH1_"), pch1);
    cre.open();
    const QVariant last = cre.next() ? cre.value(0) : QVariant();
    // With no row or a null PCH2 the range shrinks to its first number: pch1 = 5 gives 5 to 5,
    // while a PCH2 of 7 gives 5 to 7.
    const int pch2 = last.isNull() ? pch1 : last.toInt();
    avertan::MarkFormed(db, nmr, pch1, pch2);
    scope.commit();
    return pch2;
}

void UnformReport(Database &db, qint64 nmr)
{
    // The batches go but the records stay, losing only their numbers; without a number LoadExport
    // no longer picks them up.
    avertan::UnformReport(db, nmr, {"delete from A11SZV63B where NMR = :NMR",
                                    "update A11SZV63A set NZL = null where NMR = :NMR"});
}

// Batches are read before records, because each record is placed through the index built from
// them. A report that is not found leaves the header fields at their defaults.
ExportData LoadExport(Database &db, qint64 nmr)
{
    ExportData d;
    {
        // The left join keeps a report whose period has no V_PER row; its year then comes out
        // empty.
        Query q(db, QStringLiteral("select R.INN, R.KPP, R.ORG, R.RPFR, A.DAT, V.GOD from A11SZV63 R "
                                   "join AVERTAN A on A.NMR = R.NMR left join V_PER V on V.NMP = A.NMP "
                                   "where R.NMR = :NMR"));
        q.setParam(QStringLiteral("NMR"), nmr);
        q.open();
        if (q.next()) {
            d.report.inn = q.value(0).toString();
            d.report.kpp = q.value(1).toString();
            d.report.org = q.value(2).toString();
            d.report.rpfr = q.value(3).toString();
            d.report.date = q.value(4).toDate();
            d.report.year = q.value(5).toString().trimmed();
        }
    }
    QHash<qint64, int> index;
    {
        Query q(db, QStringLiteral("select NMB, KAT, DGV, SVE, PCH, KZL, VPL, SOP from P_A11ADV64(:NMR_)"));
        q.setParam(QStringLiteral("NMR_"), nmr);
        q.open();
        while (q.next()) {
            Batch b;
            b.kat = q.value(1).toString();
            b.dgv = q.value(2).toString();
            b.sve = q.value(3).toString();
            b.pch = q.value(4).toLongLong();
            b.kzl = q.value(5).toLongLong();
            b.vpl = dec(q.value(6));
            b.sop = dec(q.value(7));
            // The size before appending is the position this batch is about to take, 0 for the
            // first one, so the insert must stay ahead of the append.
            index.insert(q.value(0).toLongLong(), d.batches.size());
            d.batches << b;
        }
    }
    {
        QStringList months;
        for (int m = 1; m <= 12; ++m)
            months << QStringLiteral("V") + month(m) << QStringLiteral("S") + month(m);
        // Sorting by NZL puts the records of each batch in number order, the order they are
        // written in. The amounts are read by position below, so the V and S pairs must keep this
        // sequence.
        Query q(db, QStringLiteral("select NMB, NZL, NST, FM, IM, OT, %1 from A11SZV63A "
                                   "where NMR = :NMR and NZL is not null order by NMB, NZL")
                        .arg(months.join(QStringLiteral(", "))));
        q.setParam(QStringLiteral("NMR"), nmr);
        q.open();
        while (q.next()) {
            const auto it = index.constFind(q.value(0).toLongLong());
            // A record whose batch is not among those read above is passed over.
            if (it == index.constEnd())
                continue;
            Record r;
            r.nzl = q.value(1).toLongLong();
            r.nst = q.value(2).toString();
            r.fm = q.value(3).toString();
            r.im = q.value(4).toString();
            r.ot = q.value(5).toString();
            for (int m = 0; m < 12; ++m) {
                // Six columns come before the amounts, then V and S alternate: m = 0 reads columns
                // 6 and 7, m = 11 reads 28 and 29.
                r.v[m] = dec(q.value(6 + 2 * m));
                r.s[m] = dec(q.value(7 + 2 * m));
            }
            d.batches[*it].records << r;
        }
    }
    return d;
}

// Copies the batches and persons into the form the common SZV-6 check takes. Amounts, counts and
// record numbers are not passed on, so this check cannot judge them.
TRefusals Problems(const ExportData &d)
{
    QVector<pfr700::Szv6Pack> packs;
    for (const Batch &b : d.batches) {
        pfr700::Szv6Pack p;
        p.pch = b.pch;
        p.sve = b.sve;
        p.kat = b.kat;
        p.dgv = b.dgv;
        for (const Record &r : b.records) {
            pfr700::Szv6Person person;
            person.nst = r.nst;
            person.fm = r.fm;
            person.im = r.im;
            person.ot = r.ot;
            p.persons << person;
        }
        packs << p;
    }
    return pfr700::Szv6Problems(d.report, packs);
}

// Gives the name listed in the dialog, passed to the XML writer and used on disk, so the three
// agree. Within one report only the pack number varies, so distinct names depend on distinct pack
// numbers.
QString FileName(const ExportData &d, const Batch &b)
{
    return pfr700::FileName(d.report.year, d.report.rpfr.trimmed(), b.pch);
}

void WriteBatchFile(QIODevice &out, const ExportData &d, const Batch &b)
{
    pfr700::Writer w(out);
    w.Begin(FileName(d, b));
    inventory(w, d, b);
    // Follows the inventory and keeps the order of b.records, which LoadExport filled by ascending
    // number.
    for (const Record &r : b.records)
        record(w, d, b, r);
    w.End();
}

QStringList WriteFiles(const QString &folder, const ExportData &d)
{
    const QDir dir(folder);
    TZRFileSet files;
    for (const Batch &b : d.batches)
        files.Write(dir.filePath(FileName(d, b)), [&](QIODevice &out) { WriteBatchFile(out, d, b); });
    // Reached only after every batch has been written; an exception in any of them leaves the
    // function before this call.
    files.Commit();
    return files.Paths();
}

} // namespace szv63
