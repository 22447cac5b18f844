/*
 * Reads a formed report from the database into one ExportData and writes its files from that
 * alone. LoadExport joins packs, records and periods of work in memory by their keys; Problems
 * checks the result, and WriteFiles turns it into one inventory file and one file per pack. The
 * order of `packs` fixed at loading is shared by FileNames and WriteFiles, which match names to
 * packs by position. The inventory's tables come from InventoryRows, which sorts its own copy of
 * the packs by category and so leaves the order of the files alone.
 */
#include "personified/adv62/a10adv62_xml.h"
#include "personified/field_values.h"
#include "personified/person_copies.h"

#include "core/copy_source.h"
#include "core/requisites.h"
#include "core/zrexport.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/xml/linewriter.h"

#include <QDir>
#include <QHash>
#include <QSet>
#include <algorithm>

namespace adv62 {

using pfr700::Szv6Kind;
using pfr700::Szv6Pack;
using pfr700::Szv6Person;
using pfr700::Szv6Service;

namespace {

// A NULL column comes out as an empty string.
QString str(const Query &q, int i)
{
    return q.value(i).toString();
}

using fieldvalues::dec;

// Sort key for the packs in LoadExport; a kind other than the first two ranks last.
int kindOrder(Szv6Kind k)
{
    return k == Szv6Kind::Szv62 ? 0 : k == Szv6Kind::Szv61 ? 1 : 2;
}

} // namespace

// The steps depend on each other: packs are read first, then periods of work, then persons,
// because each person is appended to a pack already in place and takes its periods along. NMD
// leads from a record to its pack, NMB from a period to its record. When there is no register row
// for `nmr`, the report's fields keep their defaults and nothing is raised here.
ExportData LoadExport(Database &db, qint64 nmr)
{
    ExportData d;
    {
        // Left joins keep the register row even when the period or the requisites row is absent;
        // the columns of the absent row then read as empty text or 0.
        Query q(db, QStringLiteral("select A.DAT, A.PCH1, V.GOD, V.PER, R.INN, R.KPP, R.ORG, R.RPFR, R.KP1, R.KP2 "
                                   "from AVERTAN A left join V_PER V on V.NMP = A.NMP "
                                   "left join A10ADV62 R on R.NMR = A.NMR where A.NMR = :NMR_"));
        q.setParam(QStringLiteral("NMR_"), nmr);
        q.open();
        if (q.next()) {
            d.report.date = q.value(0).toDate();
            d.pch1 = q.value(1).toLongLong();
            d.report.year = str(q, 2).trimmed();
            d.report.quarter = str(q, 3).trimmed();
            d.report.inn = str(q, 4);
            d.report.kpp = str(q, 5);
            d.report.org = str(q, 6);
            d.report.rpfr = str(q, 7);
            d.kp1 = q.value(8).toInt();
            d.kp2 = q.value(9).toInt();
        }
    }
    {
        // Region names, read once for every address of the run.
        Query q(db, QStringLiteral("select REG, NAM from S_REG"));
        q.open();
        while (q.next())
            d.report.regions.insert(str(q, 0).trimmed(), str(q, 1));
    }
    QHash<qint64, int> packOf;
    {
        Query q(db, QStringLiteral("select D.NMD, D.PCH, D.FRM, D.SVE, D.KAT, D.DGV, V.GOD, V.PER, "
                                   "D.STN, D.STU, D.NKN, D.NKU, D.VPL, D.OPS, D.OMX, D.SDN, D.SDU, D.NDN, D.NDU "
                                   "from A10ADV62D D left join V_PER V on V.NMP = D.NMP "
                                   "where D.NMR = :NMR_ and D.FRM in ('szv-6-1', 'szv-6-2', 'szv-6-4') "
                                   "order by D.PCH"));
        q.setParam(QStringLiteral("NMR_"), nmr);
        q.open();
        QVector<QPair<qint64, Szv6Pack>> rows;
        while (q.next()) {
            Szv6Pack p;
            const QString frm = str(q, 2);
            // The query admits three forms only, so the last branch can only be "szv-6-2".
            p.kind = frm == QLatin1String("szv-6-1")   ? Szv6Kind::Szv61
                     : frm == QLatin1String("szv-6-4") ? Szv6Kind::Szv64
                                                       : Szv6Kind::Szv62;
            p.pch = q.value(1).toLongLong();
            p.sve = str(q, 3).trimmed();
            p.kat = str(q, 4);
            p.dgv = str(q, 5).trimmed();
            p.year = str(q, 6).trimmed();
            p.quarter = str(q, 7).trimmed();
            p.stn = q.value(8);
            p.stu = q.value(9);
            p.nkn = q.value(10);
            p.nku = q.value(11);
            p.vpl = q.value(12);
            p.ops = q.value(13);
            p.omx = q.value(14);
            p.sdn = q.value(15);
            p.sdu = q.value(16);
            p.ndn = q.value(17);
            p.ndu = q.value(18);
            rows.append({q.value(0).toLongLong(), std::move(p)});
        }
        // The rows arrive by PCH and a stable sort keeps that order within a kind. Packs 1 (6-4),
        // 2 (6-1), 3 (6-2) and 4 (6-2) end up as 3, 4, 2, 1.
        std::stable_sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) {
            return kindOrder(a.second.kind) < kindOrder(b.second.kind);
        });
        for (auto &r : rows) {
            // The index is taken after sorting, since persons are later placed by it; the size
            // before the append is the position the pack is about to get.
            packOf.insert(r.first, int(d.packs.size()));
            d.packs.append(std::move(r.second));
        }
    }
    // Periods of work of every record of the report: main periods by their start,
    // each with its components in the order they were made.
    QHash<qint64, QVector<Szv6Service>> periods;
    {
        // "nulls first" puts the main periods of a record ahead of its components, so a component
        // finds its main row already registered in `mainAt`. The components of one main row come
        // by DAT1, then by NMC.
        Query q(db, QStringLiteral("select C.NMB, C.NMC, C.NCC, C.DAT1, C.DAT2, C.P10, C.P11, C.P11A, C.P12, C.P12V, "
                                   "C.P12A, C.P12B, C.P13, C.P13V, C.P13A, C.P13B, C.P13C, C.P14, C.P14A "
                                   "from A10ADV62C C join A10ADV62B B on B.NMB = C.NMB "
                                   "where B.NMR = :NMR_ and B.NMD is not null "
                                   "order by C.NMB, C.NCC nulls first, C.DAT1, C.NMC"));
        q.setParam(QStringLiteral("NMR_"), nmr);
        q.open();
        // Holds a position rather than a pointer, because the vectors may move their elements
        // while rows are still being appended.
        QHash<qint64, QPair<qint64, int>> mainAt;   // NMC -> (NMB, index)
        while (q.next()) {
            Szv6Service s;
            s.dat1 = q.value(3).toDate();
            s.dat2 = q.value(4).toDate();
            s.p10 = str(q, 5);
            s.p11 = str(q, 6);
            s.p11a = str(q, 7);
            s.p12 = str(q, 8);
            s.p12v = str(q, 9).trimmed();
            s.p12a = q.value(10);
            s.p12b = q.value(11);
            s.p13 = str(q, 12);
            s.p13v = str(q, 13).trimmed();
            s.p13a = q.value(14);
            s.p13b = q.value(15);
            s.p13c = q.value(16);
            s.p14 = str(q, 17);
            s.p14a = q.value(18);
            const qint64 nmb = q.value(0).toLongLong();
            if (q.value(2).isNull()) {
                QVector<Szv6Service> &list = periods[nmb];
                mainAt.insert(q.value(1).toLongLong(), {nmb, int(list.size())});
                list.append(std::move(s));
            } else {
                // NCC is the NMC of the main row. A component whose main row has not been read is
                // left out of the export.
                const auto it = mainAt.constFind(q.value(2).toLongLong());
                if (it != mainAt.constEnd())
                    periods[it->first][it->second].components.append(std::move(s));
            }
        }
    }
    {
        // The %1 must expand to exactly four columns, read below as NST, FM, IM and OT at
        // positions 2 to 5. All later positions are fixed numbers, so a column added or removed
        // here shifts everything after it.
        Query q(db, QStringLiteral(
                        "select B.NMB, B.NMD, %1, B.ADR, "
                        "B.STN, B.STU, B.NKN, B.NKU, B.VM1, B.VM2, B.VM3, B.PM1, B.PM2, B.PM3, B.MM1, B.MM2, B.MM3, "
                        "B.DA1, B.DA2, B.DA3, B.DB1, B.DB2, B.DB3, coalesce(B.ADT, '') "
                        "from A10ADV62B B left join PASPO P on P.INS = B.INS "
                        "where B.NMR = :NMR_ and B.NMD is not null order by B.NMD, B.NZL")
                        .arg(requisites::KeptOrCard(requisites::PersonsIn(QStringLiteral("A10ADV62B")), QStringLiteral("B"),
                                               QStringLiteral("P"), {}, personcopies::Identity())));
        q.setParam(QStringLiteral("NMR_"), nmr);
        q.open();
        while (q.next()) {
            // Skips a record whose pack was not loaded, for instance a pack of a form outside the
            // three selected above.
            const auto it = packOf.constFind(q.value(1).toLongLong());
            if (it == packOf.constEnd())
                continue;
            Szv6Person s;
            s.nst = str(q, 2);
            s.fm = str(q, 3);
            s.im = str(q, 4);
            s.ot = str(q, 5);
            s.adr = str(q, 6);
            s.stn = q.value(7);
            s.stu = q.value(8);
            s.nkn = q.value(9);
            s.nku = q.value(10);
            // The monthly columns lie in groups of three: for m = 1 the row gives VM2 at 12, PM2
            // at 15, MM2 at 18, DA2 at 21 and DB2 at 24.
            for (int m = 0; m < 3; ++m) {
                s.vm[m] = q.value(11 + m);
                s.pm[m] = q.value(14 + m);
                s.mm[m] = q.value(17 + m);
                s.da[m] = q.value(20 + m);
                s.db[m] = q.value(23 + m);
            }
            s.adrText = str(q, 26) == QLatin1String("u");
            // `take` hands the list over and removes it from the hash; a record without periods
            // gets an empty list.
            s.periods = periods.take(q.value(0).toLongLong());
            d.packs[*it].persons.append(std::move(s));
        }
    }
    return d;
}

// One pass over the sorted packs keeps a running row for the current category and one for the
// insurer. Take packs 4 (category A), 5 (B) and 6 (A): A starts at 4 and B at 5, so the order is
// 4, 6, 5. The rows are numbered 1 for pack 4, 2 for pack 6, 3 for category A, 4 for pack 5, 5 for
// category B and 6 for the insurer.
QVector<InventoryRow> InventoryRows(const QString &year, QVector<InventoryPack> packs)
{
    // Brings the codes to one spelling, so that " нр" and "НР" are summed as one category. `packs`
    // is a copy, so the caller's data stays as it was.
    for (InventoryPack &p : packs)
        p.kat = p.kat.trimmed().toUpper();
    // Categories in the order their first pack comes, packs by number within each.
    QHash<QString, qint64> firstOf;
    // Looks for the smallest number, not the first one met, because packs from an export come by
    // kind and not by number.
    for (const InventoryPack &p : packs)
        if (!firstOf.contains(p.kat) || p.pch < firstOf[p.kat])
            firstOf[p.kat] = p.pch;
    std::stable_sort(packs.begin(), packs.end(), [&firstOf](const InventoryPack &a, const InventoryPack &b) {
        const qint64 fa = firstOf[a.kat], fb = firstOf[b.kat];
        return fa != fb ? fa < fb : a.pch < b.pch;
    });
    QVector<InventoryRow> rows;
    if (packs.isEmpty())
        return rows;
    // Every row is sized to the widest pack, so the additions by index below stay in range even
    // when packs carry different numbers of sums.
    qsizetype columns = 0;
    for (const InventoryPack &p : packs)
        columns = std::max(columns, p.sums.size());
    const auto makeRow = [columns](InventoryRow::Kind kind, const QString &kat) {
        InventoryRow r;
        r.kind = kind;
        r.kat = kat;
        r.sums.resize(columns);
        return r;
    };
    InventoryRow category = makeRow(InventoryRow::Category, packs.first().kat);
    InventoryRow total = makeRow(InventoryRow::Insurer, QString());
    int counter = 0;
    for (const InventoryPack &p : packs) {
        // A change of category closes the previous one with its sums row. The last category has no
        // successor to trigger this and is closed after the loop.
        if (p.kat != category.kat) {
            category.number = ++counter;
            rows.append(category);
            category = makeRow(InventoryRow::Category, p.kat);
        }
        InventoryRow r = makeRow(InventoryRow::Pack, p.kat);
        r.number = ++counter;
        r.pch = p.pch;
        r.kzl = p.kzl;
        for (qsizetype i = 0; i < p.sums.size(); ++i) {
            r.sums[i] = p.sums[i];
            category.sums[i] += p.sums[i];
            total.sums[i] += p.sums[i];
        }
        category.kzl += r.kzl;
        total.kzl += r.kzl;
        rows.append(r);
    }
    category.number = ++counter;
    rows.append(category);
    total.number = counter + 1;
    // Rounds only the insurer's row, from sums already added up in kopecks: 1234.56 becomes
    // 1235.00. Pack and category rows keep their kopecks, so in these years the insurer's row may
    // differ from the sum of the categories.
    if (year.trimmed() == QLatin1String("2010") || year.trimmed() == QLatin1String("2011"))
        for (Decimal &s : total.sums)
            s = RoundVar(s, 0).rescaled(2);
    rows.append(total);
    return rows;
}

QVector<InventoryRow> InventoryRows(const ExportData &d, bool corrective)
{
    QVector<InventoryPack> packs;
    for (const Szv6Pack &p : d.packs) {
        // Type "3" marks an initial pack. With `corrective` false a pack of type "3" compares
        // false == true... that is, true against false, and stays, while others are skipped; with
        // `corrective` true it is the other way round.
        if ((p.sve == QLatin1String("3")) == corrective)
            continue;
        InventoryPack r;
        r.pch = p.pch;
        r.kat = p.kat;
        r.kzl = p.persons.size();
        // WriteInventory picks the sums by position, so this order and the elements written there
        // must change together. The initial table goes fund by fund, the corrective one has both
        // accrued sums before both paid ones.
        for (const QVariant &v : corrective ? QVariantList{p.sdn, p.ndn, p.sdu, p.ndu} : QVariantList{p.stn, p.stu, p.nkn, p.nku})
            r.sums << dec(v);
        packs << r;
    }
    return InventoryRows(d.report.year, packs);
}

// Named by the same rule as the packs, with the inventory's own number, which is why a pack must
// not share that number.
QString InventoryFileName(const ExportData &d)
{
    return pfr700::PackFileName(d.report, d.pch1);
}

void WriteInventory(QIODevice &out, const ExportData &d)
{
    const pfr700::Szv6Report &r = d.report;
    pfr700::Writer w(out);
    w.Begin(InventoryFileName(d));

    // The file carries two documents: first the pack's own incoming inventory, numbered 1 and
    // declaring one document, then the inventory of the report's packs, numbered 2. Each Open
    // needs its WriteEndTag, including the one that closes the whole row further down.
    w.Open(QStringLiteral("ВХОДЯЩАЯ_ОПИСЬ_ПО_СТРАХОВЫМ_ВЗНОСАМ"));
    w.WriteElement(QStringLiteral("НомерВпачке"), QStringLiteral("1"));
    w.WriteElement(QStringLiteral("ТипВходящейОписи"), QStringLiteral("ОПИСЬ ПАЧКИ"));
    pfr700::WritePackCompiler(w, r);
    w.Open(QStringLiteral("НомерПачки"));
    w.WriteElement(QStringLiteral("Основной"), QString::number(d.pch1));
    w.WriteEndTag();
    w.Open(QStringLiteral("СоставДокументов"));
    w.WriteElement(QStringLiteral("Количество"), QStringLiteral("1"));
    w.Open(QStringLiteral("НаличиеДокументов"));
    w.WriteElement(QStringLiteral("ТипДокумента"), QStringLiteral("ОПИСЬ_СВЕДЕНИЙ_ПЕРЕДАВАЕМЫХ_СТРАХОВАТЕЛЕМ"));
    w.WriteElement(QStringLiteral("Количество"), QStringLiteral("1"));
    w.WriteEndTag();
    w.WriteEndTag();
    w.WriteElement(QStringLiteral("ДатаСоставления"), pfr700::DateText(r.date));
    w.WriteEndTag();

    w.Open(QStringLiteral("ОПИСЬ_СВЕДЕНИЙ_ПЕРЕДАВАЕМЫХ_СТРАХОВАТЕЛЕМ"));
    w.WriteElement(QStringLiteral("НомерВпачке"), QStringLiteral("2"));
    w.Open(QStringLiteral("Страхователь"));
    w.Insurer(r.inn, r.kpp);
    w.WriteElement(QStringLiteral("НаименованиеКраткое"), w.UpperText(r.org));
    w.WriteElement(QStringLiteral("РегистрационныйНомер"), w.UpperText(r.rpfr));
    w.WriteEndTag();
    w.Period(QStringLiteral("ОтчетныйПериод"), r.quarter, r.year);
    // Both pack counts are those stored with the requisites, not a count of `packs`.
    w.WriteElement(QStringLiteral("ЧислоИсходныхПачек"), QString::number(d.kp1));
    w.WriteElement(QStringLiteral("ЧислоКорректирующихПачек"), QString::number(d.kp2));
    w.WriteElement(QStringLiteral("ДатаЗаполнения"), pfr700::DateText(r.date));
    // The initial table is written before the corrective one. Each call numbers its rows from 1
    // again, and a table without packs writes nothing.
    for (const bool corrective : {false, true}) {
        for (const InventoryRow &row : InventoryRows(d, corrective)) {
            w.Open(corrective ? QStringLiteral("СведенияОкорректирующихСведениях")
                              : QStringLiteral("СведенияОбИсходныхСведениях"));
            w.WriteElement(QStringLiteral("ПорядковыйНомер"), QString::number(row.number));
            w.WriteElement(QStringLiteral("ТипСтрокиОсведениях"),
                      row.kind == InventoryRow::Pack       ? QStringLiteral("ПО ПАЧКЕ")
                      : row.kind == InventoryRow::Category ? QStringLiteral("ПО КАТЕГОРИИ")
                                                           : QStringLiteral("ПО СТРАХОВАТЕЛЮ"));
            // The insurer's row spans all categories and has no code, so the element is left out
            // rather than written empty.
            if (row.kind != InventoryRow::Insurer)
                w.WriteElement(QStringLiteral("КодКатегории"), w.XmlText(row.kat));
            if (corrective) {
                w.WriteElement(QStringLiteral("ДоначисленоНаСтраховую"), pfr700::MoneyText(row.sums[0]));
                w.WriteElement(QStringLiteral("ДоначисленоНаНакопительную"), pfr700::MoneyText(row.sums[1]));
                w.WriteElement(QStringLiteral("ДоуплаченоНаСтраховую"), pfr700::MoneyText(row.sums[2]));
                w.WriteElement(QStringLiteral("ДоуплаченоНаНакопительную"), pfr700::MoneyText(row.sums[3]));
            } else {
                w.Open(QStringLiteral("СуммаВзносовНаСтраховую"));
                w.WriteElement(QStringLiteral("Начислено"), pfr700::MoneyText(row.sums[0]));
                w.WriteElement(QStringLiteral("Уплачено"), pfr700::MoneyText(row.sums[1]));
                w.WriteEndTag();
                w.Open(QStringLiteral("СуммаВзносовНаНакопительную"));
                w.WriteElement(QStringLiteral("Начислено"), pfr700::MoneyText(row.sums[2]));
                w.WriteElement(QStringLiteral("Уплачено"), pfr700::MoneyText(row.sums[3]));
                w.WriteEndTag();
            }
            w.WriteElement(QStringLiteral("КоличествоЗЛ"), QString::number(row.kzl));
            if (row.kind == InventoryRow::Pack)
                w.WriteElement(QStringLiteral("ИмяФайла"), w.UpperText(pfr700::PackFileName(r, row.pch)));
            w.WriteEndTag();
        }
    }
    w.WriteEndTag();
    w.End();
}

QStringList FileNames(const ExportData &d)
{
    // Entry 0 is the inventory and entry i + 1 belongs to pack i; WriteFiles relies on this
    // offset.
    QStringList names{InventoryFileName(d)};
    for (const Szv6Pack &p : d.packs)
        names << pfr700::PackFileName(d.report, p.pch);
    return names;
}

TRefusals Problems(const ExportData &d)
{
    TRefusals out = pfr700::Szv6Problems(d.report, d.packs, RecordAddressField());
    AddNumberClashes(out, d);
    return out;
}

QString RecordAddressField()
{
    return requisites::PersonField(QStringLiteral("A10ADV62B"), QStringLiteral("ADR"));
}

void AddNumberClashes(TRefusals &out, const ExportData &d)
{
    QSet<qint64> seen;
    for (const Szv6Pack &p : d.packs) {
        const QString whom = QStringLiteral("Пачка %1").arg(p.pch);
        // The clash with the inventory is tested first, so one pack gets at most one of the two
        // refusals. With inventory 1 and packs 2, 3, 2, 1 the second 2 is reported as repeated and
        // the 1 as clashing with the inventory.
        if (p.pch == d.pch1)
            out.Add(QStringLiteral("номер пачки совпадает с номером описи"), whom);
        else if (seen.contains(p.pch))
            out.Add(QStringLiteral("номер пачки повторяется"), whom);
        seen.insert(p.pch);
    }
}

QStringList WriteFiles(const QString &folder, const ExportData &d)
{
    const QDir dir(folder);
    const QStringList names = FileNames(d);
    // Each file is written through the set, and Commit comes only after the last one; an exception
    // from any writer leaves this function before Commit is reached.
    TZRFileSet files;
    files.Write(dir.filePath(names.first()), [&](QIODevice &out) { WriteInventory(out, d); });
    for (qsizetype i = 0; i < d.packs.size(); ++i)
        files.Write(dir.filePath(names.at(i + 1)),
                    [&](QIODevice &out) { pfr700::WriteSzv6PackFile(out, d.report, d.packs.at(i)); });
    files.Commit();
    return files.Paths();
}

} // namespace adv62
