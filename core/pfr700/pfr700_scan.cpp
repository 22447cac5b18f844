/*
 * Turns a folder of received XML files into sorted lists of listing rows and pack rows, reading
 * only each file's header. The period table is loaded beforehand and passed in; a header's year
 * and period text must be found there, or the file is skipped. Files are taken in name order and
 * packs are joined to listings by file name in both directions, so a listing may come before or
 * after its packs. After the last file, packs left without a listing get period rows, and only
 * then are the lists sorted. A later choice of pack rows goes through PacksReportPeriod, which
 * settles on one period.
 */
#include "core/pfr700/pfr700_scan.h"

#include "core/zr_dm.h"
#include "core/pfr700/pfr700_load.h"
#include "core/pfr700/pfr700_read.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace pfr700 {

namespace {

Database &db()
{
    return zr_dm->db;
}

// The scan calls this only for kinds that passed its pack test, so SZV-6-3 is not listed: its rows
// get their text in a branch of their own.
QString frmOf(DocKind k)
{
    switch (k) {
    case DocKind::Szv61: return QStringLiteral("szv-6-1");
    case DocKind::Szv64: return QStringLiteral("szv-6-4");
    case DocKind::Section6: return QStringLiteral("rsv-1-6");
    default: return QString();
    }
}

// Null sorts before every number and two nulls are equal, which puts packs without a listing at
// the head of the pack list.
int compareVariantInt(const QVariant &a, const QVariant &b)
{
    if (a.isNull() != b.isNull())
        return a.isNull() ? -1 : 1;
    if (a.isNull())
        return 0;
    return a.toLongLong() < b.toLongLong() ? -1 : (a.toLongLong() > b.toLongLong() ? 1 : 0);
}

// An invalid date sorts before a valid one, so rows without a date come first.
int compareDate(const QDate &a, const QDate &b)
{
    if (a.isValid() != b.isValid())
        return a.isValid() ? 1 : -1;
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

// ---------------------------------------------------------------- periods

PeriodTable PeriodTable::Load()
{
    return Load(db());
}

PeriodTable PeriodTable::Load(Database &db)
{
    PeriodTable t;
    // The order by NMP matters: the lookups below return the first match, so it is the row with
    // the lowest number.
    Query q(db, QStringLiteral("select NMP, FON, GOD, MS1, MS2, PER from V_PER where FON in ('3', '4', '5') order by NMP"));
    q.open();
    while (q.next()) {
        PeriodRow r;
        r.nmp = q.value(0).toInt();
        r.god = q.value(2).toString();
        r.ms1 = q.value(3).toString();
        r.ms2 = q.value(4).toString();
        r.per = q.value(5).toString();
        t.rows.append({q.value(1).toString(), r});
    }
    return t;
}

// The texts are compared exactly, so callers trim the header's values first. The pointer leads
// into `rows` and holds only while that list is unchanged.
const PeriodRow *PeriodTable::find(const QString &fon, const QString &god, const QString &per) const
{
    for (const auto &r : rows)
        if (r.first == fon && r.second.god == god && r.second.per == per)
            return &r.second;
    return nullptr;
}

const PeriodRow *PeriodTable::firstOfYear(const QString &fon, const QString &god) const
{
    for (const auto &r : rows)
        if (r.first == fon && r.second.god == god)
            return &r.second;
    return nullptr;
}

const PeriodRow *PeriodTable::byCode(int nmp) const
{
    for (const auto &r : rows)
        if (r.second.nmp == nmp)
            return &r.second;
    return nullptr;
}

// ---------------------------------------------------------------- scan

ScanResult ScanImportFolder(const QString &dir, const QString &rpfr, const PeriodTable &periods, ScanFamily family)
{
    ScanResult res;
    QDir d(dir);
    // The empty name is tested apart because QDir takes it for the current directory, which would
    // then be scanned.
    if (dir.isEmpty() || !d.exists())
        return res;
    QStringList names;
    for (const QFileInfo &fi : d.entryInfoList({QStringLiteral("*.xml")}, QDir::Files | QDir::NoDotAndDotDot,
                                               QDir::NoSort))
        if (!fi.isHidden())
            names << fi.fileName();
    QCollator coll;
    coll.setCaseSensitivity(Qt::CaseInsensitive);
    // This order also decides which of two listings naming the same pack claims its existing row
    // first.
    std::sort(names.begin(), names.end(), [&](const QString &a, const QString &b) { return coll.compare(a, b) < 0; });

    const QString listingForm = family == ScanFamily::Rsv1 ? QStringLiteral("rsv-1") : QStringLiteral("adv-6-2");
    // Keys run from 1 within one scan and only tie pack rows to their listing; they are not
    // database numbers.
    int nextKey = 0;
    // Gives every matching index, since a file named by several listings has a row for each.
    auto packsNamed = [&](const QString &fnm) {
        QList<int> out;
        for (int i = 0; i < res.packs.size(); ++i)
            if (res.packs.at(i).fnm.compare(fnm, Qt::CaseInsensitive) == 0)
                out << i;
        return out;
    };
    for (const QString &name : names) {
        FileHeader h;
        try {
            h = ReadFileHeader(ReadReceivedFile(d.filePath(name)), name);
        } catch (const std::exception &e) {
            // One unreadable file stops nothing: it is named in the error log.
            res.errors << QString::fromUtf8(e.what());
            continue;
        }
        if (h.kind == DocKind::Szv63 && family == ScanFamily::Adv62 && h.rpfr.trimmed() == rpfr.trimmed()) {
            // Placed in the first SZV-6-3 period of its year.
            const PeriodRow *p = periods.firstOfYear(QStringLiteral("5"), h.year.trimmed());
            if (!p)
                continue;
            ScanPack v;
            v.dat = h.made;
            v.frm = QStringLiteral("szv-6-3");
            v.kat = h.category;
            v.dgv = ContractCode(h.contract);
            v.sve = RecordType(h.kindText);
            v.pch = QString::number(h.packNumber);
            v.nmp = p->nmp;
            v.period = *p;
            v.reportNmp = p->nmp;
            v.kzl = h.count;
            v.fnm = name;
            res.szv63Packs.append(v);
            res.found << name;
            continue;
        }
        const DocKind listing = family == ScanFamily::Rsv1 ? DocKind::Calculation : DocKind::Adv62Inventory;
        const bool pack = h.kind == DocKind::Szv61 || h.kind == DocKind::Szv64 ||
                          (h.kind == DocKind::Section6 && family == ScanFamily::Rsv1);
        // Files of kind None drop out here, as do section 6 packs in an ADV-6-2 scan and SZV-6-3
        // packs in an RSV-1 scan.
        if ((h.kind != listing && !pack) || h.rpfr.trimmed() != rpfr.trimmed())
            continue;
        if (h.kind == listing) {
            const PeriodRow *p = family == ScanFamily::Rsv1
                                     ? periods.find(QStringLiteral("4"), h.calcYear.trimmed(), h.periodCode.trimmed())
                                     : periods.find(QStringLiteral("3"), h.year.trimmed(), h.quarter.trimmed());
            if (!p)
                continue;
            // The key is taken only once the period is known, so a skipped listing claims no packs
            // and they can still end up in a period row.
            const QVariant key = ++nextKey;
            res.calcs.append({listingForm, key, h.filled, *p, name});
            res.found << name;
            // Example: listings 1 and 2 both name X.xml, not read yet. Listing 1 appends a row
            // with key 1 and the name alone; listing 2 finds that row claimed and appends a copy
            // with key 2. When X.xml is read, both rows are filled from its header. Had it been
            // read first, listing 1 would have claimed its row in place and listing 2 copied it,
            // header data included.
            for (const NamedPack &np : h.packs) {
                const QList<int> rows = packsNamed(np.fileName);
                bool taken = false;
                for (int i : rows)
                    if (res.packs.at(i).nmr.isNull()) {
                        res.packs[i].nmr = key;
                        taken = true;
                        break;
                    }
                if (taken)
                    continue;
                // Named by another calculation already (or not read yet): a row of
                // this calculation's own, with the file's header when it is known.
                ScanPack r = rows.isEmpty() ? ScanPack{} : res.packs.at(rows.first());
                r.nmr = key;
                r.fnm = rows.isEmpty() ? np.fileName : r.fnm;
                res.packs.append(r);
            }
            continue;
        }
        // A pack is placed by its corrected period, which the header sets to the reporting one
        // when the file names none. If the lookup fails, a row some listing made for this file
        // stays with its name and a null `nmp`.
        const PeriodRow *p = h.corrQuarter.isEmpty()
                                 ? nullptr
                                 : periods.find(QStringLiteral("3"), h.corrYear.trimmed(), h.corrQuarter.trimmed());
        if (!p)
            continue;
        ScanPack v;
        v.dat = h.made;
        v.frm = frmOf(h.kind);
        v.kat = h.category;
        v.sve = RecordType(h.kindText);
        v.dgv = h.kind == DocKind::Szv61 ? QStringLiteral("t") : (h.kind == DocKind::Szv64 ? ContractCode(h.contract) : QString());
        v.nmp = p->nmp;
        v.period = *p;
        // A section 6 pack is a part of the calculation of the quarter it was reported in.
        if (h.kind == DocKind::Section6)
            if (const PeriodRow *own = periods.find(QStringLiteral("3"), h.year.trimmed(), h.quarter.trimmed()))
                v.reportNmp = own->nmp;
        v.kzl = h.count;
        v.fnm = name;
        res.found << name;
        const QList<int> rows = packsNamed(name);
        if (rows.isEmpty()) {
            res.packs.append(v);
        } else {
            // The header data replaces each row whole, so the row's own key is carried over first;
            // otherwise the link to its listing would be lost.
            for (int i : rows) {
                v.nmr = res.packs.at(i).nmr;
                res.packs[i] = v;
            }
        }
    }
    // One row per period of packs nobody names: the SZV-6-3 years first.
    auto periodRows = [&](const QList<ScanPack> &packs, const QString &frm) {
        for (const ScanPack &pk : packs) {
            if (!pk.nmr.isNull() || pk.nmp.isNull())
                continue;
            // Only rows with a null key count as present, so a real listing of the same period
            // does not stand in for the period row. Three unclaimed packs of one period give one
            // row.
            const bool have = std::any_of(res.calcs.cbegin(), res.calcs.cend(), [&](const ScanCalc &c) {
                return c.nmr.isNull() && c.frm == frm && c.period.nmp == pk.nmp.toInt();
            });
            if (!have)
                res.calcs.append({frm, QVariant(), QDate(), pk.period, QString()});
        }
    };
    periodRows(res.szv63Packs, QStringLiteral("szv-6-3"));
    periodRows(res.packs, listingForm);
    std::stable_sort(res.calcs.begin(), res.calcs.end(), [](const ScanCalc &a, const ScanCalc &b) {
        if (int c = compareDate(a.dat, b.dat))
            return c < 0;
        if (a.period.nmp != b.period.nmp)
            return a.period.nmp < b.period.nmp;
        return a.fnm < b.fnm;
    });
    // Grouped by listing key first; within a group, date, period and then the texts below decide,
    // the first difference winning.
    std::stable_sort(res.packs.begin(), res.packs.end(), [](const ScanPack &a, const ScanPack &b) {
        if (int c = compareVariantInt(a.nmr, b.nmr))
            return c < 0;
        if (int c = compareDate(a.dat, b.dat))
            return c < 0;
        if (int c = compareVariantInt(a.nmp, b.nmp))
            return c < 0;
        for (auto f : {&ScanPack::sve, &ScanPack::kat, &ScanPack::dgv, &ScanPack::fnm})
            if (int c = (a.*f).compare(b.*f))
                return c < 0;
        return false;
    });
    std::stable_sort(res.szv63Packs.begin(), res.szv63Packs.end(), [](const ScanPack &a, const ScanPack &b) {
        if (int c = compareDate(a.dat, b.dat))
            return c < 0;
        if (int c = compareVariantInt(a.nmp, b.nmp))
            return c < 0;
        return a.fnm < b.fnm;
    });
    return res;
}

// A pack without a reporting period counts as `rowNmp`: with `rowNmp` 40, one pack reported in 44
// and one with null give 44 and 40, which is refused. No marked packs give `rowNmp`. `refusal` may
// be null and is left untouched on success, so callers should test the result.
QVariant PacksReportPeriod(const QList<ScanPack> &marked, int rowNmp, QString *refusal)
{
    QList<int> own;
    for (const ScanPack &p : marked) {
        const int nmp = p.reportNmp.isNull() ? rowNmp : p.reportNmp.toInt();
        if (!own.contains(nmp))
            own << nmp;
    }
    if (own.size() > 1) {
        if (refusal)
            *refusal = QStringLiteral("Отмеченные пачки поданы за разные отчетные периоды: загрузите их по отдельности");
        return {};
    }
    return own.isEmpty() ? QVariant(rowNmp) : QVariant(own.first());
}

}
