// Reading a formed RSV-1 report for its export: the register row, the header with
// its calculated values, the sections' rows, the SZV-6 packs (the ADV-6-2 reader's)
// and the section 6 packs with their persons, in a few statements per table.
#include "rsv1/a14/a14rsv1_xml.h"

#include "personified/adv62/a10adv62_xml.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "rsv1/a14/a14rsv1_calc.h"

#include <QHash>

namespace rsv1xml {

namespace {

// Runs a statement whose one parameter is NMR_ and turns each row into a map keyed by column name.
// The loader looks values up by upper-case names such as "NMB" or "VPM1", so a renamed column
// gives an invalid value instead of an error. If a statement returns two columns of one name, the
// later one wins. No rows give an empty list.
QList<QVariantMap> rows(Database &db, const QString &sql, qint64 nmr)
{
    Query q(db, sql);
    q.setParam(QStringLiteral("NMR_"), nmr);
    q.open();
    QList<QVariantMap> out;
    while (q.next()) {
        QVariantMap m;
        for (int i = 0; i < q.columnCount(); ++i)
            m.insert(q.columns()[size_t(i)].name, q.value(i));
        out.append(m);
    }
    return out;
}

// A result that does not convert to a number counts as 0.
int count(Database &db, const QString &sql, qint64 nmr)
{
    return db.selectValue(sql, {{QStringLiteral("NMR_"), nmr}}).toInt();
}

// Adds what converts to a Decimal and skips the rest, so a null part counts as nothing and the
// result is a Decimal even when all four are null. With null, 100, 200 and 300 it gives 600.
QVariant sum(const QVariant &a, const QVariant &b, const QVariant &c, const QVariant &e)
{
    Decimal s;
    for (const QVariant *v : {&a, &b, &c, &e})
        if (const std::optional<Decimal> x = Decimal::fromVariant(*v))
            s += *x;
    return QVariant::fromValue(s);
}

// Keys present in both maps take the value of `from`, so calculated values replace stored ones;
// the other keys of `into` stay as they were.
void merge(QVariantMap &into, const QVariantMap &from)
{
    for (auto it = from.constBegin(); it != from.constEnd(); ++it)
        into.insert(it.key(), it.value());
}

// Converts one A14R6E row, main period or further line alike. `components` is left empty here: the
// caller attaches the further lines to their main period.
pfr700::Szv6Service service(const QVariantMap &m)
{
    pfr700::Szv6Service s;
    const auto t = [&m](const char *f) { return m.value(QLatin1String(f)).toString(); };
    s.dat1 = m.value(QStringLiteral("DAT1")).toDate();
    s.dat2 = m.value(QStringLiteral("DAT2")).toDate();
    s.p10 = t("P10");
    s.p11 = t("P11");
    s.p11a = t("P11A");
    s.p12 = t("P12");
    s.p12v = t("P12V").trimmed();
    s.p12a = m.value(QStringLiteral("P12A"));
    s.p12b = m.value(QStringLiteral("P12B"));
    s.p13 = t("P13");
    s.p13v = t("P13V").trimmed();
    s.p13a = m.value(QStringLiteral("P13A"));
    s.p13b = m.value(QStringLiteral("P13B"));
    s.p13c = m.value(QStringLiteral("P13C"));
    s.p14 = t("P14");
    s.p14a = m.value(QStringLiteral("P14A"));
    return s;
}

// A person with the insurance number and the name read from columns `at` to `at` + 3
// (NST, FM, IM, OT).
R6Person namedPerson(const Query &q, int at)
{
    // Fills the four identity fields only. The select must list NST, FM, IM, OT in that order from
    // `at`; the other fields keep their defaults until the caller sets them.
    R6Person p;
    p.nst = q.value(at).toString();
    p.fm = q.value(at + 1).toString();
    p.im = q.value(at + 2).toString();
    p.ot = q.value(at + 3).toString();
    return p;
}

} // namespace

// Builds the export in an order that matters: the register row gives the date the header texts
// need, the section rows give the counts, and the insurer's details are taken from the finished
// header. Section 6 persons are gathered in a hash, completed table by table, and only then moved
// into their packs. An unknown `nmr` is not reported as an error here: the register fields just
// keep their defaults.
ExportData LoadExport(Database &db, qint64 nmr, int form)
{
    ExportData d;
    d.form = form;
    Calculation &c = d.calc;
    pfr700::Szv6Report &r = d.report;
    {
        // The left join keeps the report's date, correction number and pack number even when its
        // period has no V_PER row; year and quarter are then empty.
        Query q(db, QStringLiteral("select R.DAT, R.KOR, R.PCH, V.GOD, V.PER from ARSV1 R "
                                   "left join V_PER V on V.NMP = R.NMP where R.NMR = :NMR_"));
        q.setParam(QStringLiteral("NMR_"), nmr);
        q.open();
        if (q.next()) {
            r.date = q.value(0).toDate();
            c.kor = q.value(1).toInt();
            c.pch = q.value(2).toLongLong();
            r.year = q.value(3).toString().trimmed();
            r.quarter = q.value(4).toString().trimmed();
        }
    }
    const QList<QVariantMap> head = rows(db, QStringLiteral("select * from A14RSV1_REF(:NMR_)"), nmr);
    if (!head.isEmpty())
        c.header = head.first();
    // The calculated values as the report window shows them.
    const QList<QVariantMap> all21 = rows(db, QStringLiteral("select * from A14RSV1A_SEL(:NMR_)"), nmr);
    const QList<QVariantMap> all24 = rows(db, QStringLiteral("select * from A14RSV1B_SEL(:NMR_)"), nmr);
    c.rows4 = rows(db, QStringLiteral("select * from A14RSV1D_SEL(:NMR_)"), nmr);
    c.rows34 = rows(db, QStringLiteral("select * from A14RSV1C_SEL(:NMR_)"), nmr);
    c.entries = rows(db, QStringLiteral("select * from A14RSV1F_SEL(:NMR_, null)"), nmr);
    // The loop takes each row by value because the calculated fields are merged into it before it
    // is stored.
    for (QVariantMap row : rows(db, QStringLiteral("select * from A14RSV1E_SEL(:NMR_)"), nmr)) {
        QVariantMap out;
        rsv1::Calc5(row, out);
        merge(row, out);
        c.rows5.append(row);
    }
    {
        QVariantMap out;
        // The header is calculated from the section rows as they were read, before the loops below
        // add the values of Calc21 and Calc24 to them.
        rsv1::CalcHeader(c.header, all21, all24, c.rows4, out);
        merge(c.header, out);
        rsv1::ReportCounts counts;
        counts.periods6 = count(db, QStringLiteral("select count(*) from A10ADV62A where NMR = :NMR_"), nmr);
        counts.packs = count(db, QStringLiteral("select count(*) from A10ADV62D where NMR = :NMR_"), nmr);
        // These four counts come from lists loaded above, so those statements have to run before
        // this block.
        counts.students = c.rows5.size();
        counts.entries = c.entries.size();
        counts.section4 = c.rows4.size();
        counts.section34 = c.rows34.size();
        out.clear();
        // Runs after the first merge, so the texts are made from a header that already holds its
        // calculated values.
        rsv1::HeaderTexts(c.header, counts, r.date, out);
        merge(c.header, out);
    }
    for (QVariantMap row : all21) {
        QVariantMap out;
        rsv1::Calc21(row, out);
        merge(row, out);
        c.rows21.append(row);
    }
    for (QVariantMap row : all24) {
        QVariantMap out;
        // Both calls write into the same map, so the texts and the amounts reach the row in one
        // merge.
        rsv1::Texts24(row, out);
        rsv1::Calc24(row, out);
        merge(row, out);
        c.rows24.append(row);
    }
    // Read only after the merges, so a calculated value under one of these keys would be the one
    // used. Without a header row these texts are empty.
    r.inn = c.header.value(QStringLiteral("INN")).toString();
    r.kpp = c.header.value(QStringLiteral("KPP")).toString();
    r.org = c.header.value(QStringLiteral("ORG")).toString();
    r.rpfr = c.header.value(QStringLiteral("RPFR")).toString();
    r.szv64SumsAlways = true;

    // The SZV-6 packs of the report, as the ADV-6-2 export reads them.
    {
        // Only the packs and the regions are taken over; the insurer, period and date of that
        // export are ignored in favour of those read above.
        const adv62::ExportData a = adv62::LoadExport(db, nmr);
        d.szv6 = a.packs;
        r.regions = a.report.regions;
    }

    // Section 2.5: every pack of the report, initial and corrective.
    {
        // The order by pack number, then key, also decides the PP numbers given below, so changing
        // it renumbers the rows of section 2.5.
        Query q(db, QStringLiteral("select D.PCH, D.SVE, D.KZL, D.OPS, D.STN, D.SDN, D.NDN, V.GOD, V.PER, D.NMP "
                                   "from A10ADV62D D left join V_PER V on V.NMP = D.NMP "
                                   "where D.NMR = :NMR_ order by D.PCH, D.NMD"));
        q.setParam(QStringLiteral("NMR_"), nmr);
        q.open();
        while (q.next()) {
            QVariantMap m;
            m.insert(QStringLiteral("PCH"), q.value(0));
            m.insert(QStringLiteral("KZL"), q.value(2));
            if (q.value(1).toString().trimmed() == QLatin1String("3")) {
                // Each list is numbered from 1 on its own: packs with SVE 3, another value, 3 get
                // PP 1 (initial), 1 (corrective) and 2 (initial).
                m.insert(QStringLiteral("PP"), c.packs1.size() + 1);
                m.insert(QStringLiteral("OPS"), q.value(3));
                m.insert(QStringLiteral("STN"), q.value(4));
                c.packs1.append(m);
            } else {
                m.insert(QStringLiteral("PP"), c.packs2.size() + 1);
                // A period from 2014 has one contribution for the insurance pension, the
                // whole additional amount; an earlier one keeps the two parts apart (the
                // printed list divides them the same way).
                const bool from2014 = q.value(9).toInt() >= 14000;
                const QVariant zero = Decimal().toVariant();
                // For example, with SDN 300 and NDN 200, period key 14000 gives SDN14 300 and
                // zeros in SDN10 and NDN10, while 13999 gives SDN14 0, SDN10 300 and NDN10 200. A
                // null period key reads as 0 and falls on the earlier side.
                m.insert(QStringLiteral("SDN14"), from2014 ? q.value(5) : zero);
                m.insert(QStringLiteral("SDN10"), from2014 ? zero : q.value(5));
                m.insert(QStringLiteral("NDN10"), from2014 ? zero : q.value(6));
                m.insert(QStringLiteral("GOD"), q.value(7).toString().trimmed());
                m.insert(QStringLiteral("PER"), q.value(8).toString().trimmed());
                c.packs2.append(m);
            }
        }
    }

    // Section 6: packs, persons and their rows, each table in one statement.
    QHash<qint64, int> packAt;
    {
        Query q(db, QStringLiteral("select D.NMD, D.PCH, D.SVE, D.OPS, D.STN, V.GOD, V.PER "
                                   "from A10ADV62D D left join V_PER V on V.NMP = D.NMP "
                                   "where D.NMR = :NMR_ and D.FRM = 'rsv-1-6' order by D.PCH, D.NMD"));
        q.setParam(QStringLiteral("NMR_"), nmr);
        q.open();
        while (q.next()) {
            R6Pack p;
            p.pch = q.value(1).toLongLong();
            p.sve = q.value(2).toString().trimmed();
            p.ops = q.value(3);
            p.stn = q.value(4);
            p.god = q.value(5).toString().trimmed();
            p.per = q.value(6).toString().trimmed();
            // Stores the index the pack is about to get, so this must come before the append. An
            // index stays valid while the vector grows; a pointer to the pack might not.
            packAt.insert(q.value(0).toLongLong(), int(d.section6.size()));
            d.section6.append(p);
        }
    }
    QHash<qint64, R6Person> persons;
    // The hash has no order of its own, so this list keeps the order of the statement (NZL within
    // the pack) for the final distribution.
    QList<QPair<qint64, qint64>> order;   // (pack key, person key) as the pack lists them
    {
        Query q(db, QStringLiteral("select B.NMB, B.NMF, B.NST, B.FM, B.IM, B.OT, B.STR, "
                                   "(select coalesce(sum(C.SVN), 0) from A14R6C C where C.NMB = B.NMB), "
                                   "(select count(*) from A14R6C C where C.NMB = B.NMB and coalesce(C.AVT, '') <> 'a') "
                                   "from A14R6B B where B.NMR = :NMR_ and B.NMF is not null "
                                   "order by B.NMF, B.NZL, B.NMB"));
        q.setParam(QStringLiteral("NMR_"), nmr);
        q.open();
        while (q.next()) {
            R6Person p = namedPerson(q, 2);
            p.str = q.value(6).toString().trimmed();
            p.svn = q.value(7);
            // A category row whose AVT is anything but 'a', null included, makes the person count
            // as typed. Without category rows `typed` is false and `svn` is 0.
            p.typed = q.value(8).toInt() > 0;
            persons.insert(q.value(0).toLongLong(), p);
            order.append({q.value(1).toLongLong(), q.value(0).toLongLong()});
        }
    }
    // Repeats the filter of the persons statement. If the two differed, `persons[...]` below would
    // silently create nameless persons for rows whose owner was not loaded.
    const QString ofReport = QStringLiteral(" join A14R6B B on B.NMB = T.NMB where B.NMR = :NMR_ and B.NMF is not null ");
    for (const QVariantMap &m : rows(db, QStringLiteral("select T.* from A14R6C T") + ofReport
                                              + QStringLiteral("order by T.NMB, T.KAT, T.NMC"), nmr)) {
        R6Person &p = persons[m.value(QStringLiteral("NMB")).toLongLong()];
        R6Category k;
        k.kat = m.value(QStringLiteral("KAT")).toString();
        k.pp = p.categories.size();
        const auto v = [&m](const QString &f) { return m.value(f); };
        for (int i = 0; i < 3; ++i) {
            const QString n = QString::number(i + 1);
            k.vpm[i] = v(QStringLiteral("VPM") + n);
            k.opm[i] = v(QStringLiteral("OPM") + n);
            k.gpm[i] = v(QStringLiteral("GPM") + n);
            k.mxm[i] = v(QStringLiteral("MXM") + n);
        }
        // The stored VPN holds the amount before the three months: 1000 with months of 100, 200
        // and 300 gives a total of 1600. The three totals below are made the same way.
        k.vpl = sum(v(QStringLiteral("VPN")), k.vpm[0], k.vpm[1], k.vpm[2]);
        k.ops = sum(v(QStringLiteral("OPN")), k.opm[0], k.opm[1], k.opm[2]);
        k.gpd = sum(v(QStringLiteral("GPN")), k.gpm[0], k.gpm[1], k.gpm[2]);
        k.omx = sum(v(QStringLiteral("MXN")), k.mxm[0], k.mxm[1], k.mxm[2]);
        p.categories.append(k);
    }
    for (const QVariantMap &m : rows(db, QStringLiteral("select T.* from A14R6D T") + ofReport
                                              + QStringLiteral("order by T.NMB, T.KUT, T.NMD"), nmr)) {
        R6Person &p = persons[m.value(QStringLiteral("NMB")).toLongLong()];
        R6Tariff t;
        // Trimmed before the comparison, so a padded "---" is recognised too.
        const QString kut = m.value(QStringLiteral("KUT")).toString().trimmed();
        t.kut = kut == QLatin1String("---") ? QString() : kut;
        t.pp = p.tariffs.size();
        for (int i = 0; i < 3; ++i) {
            t.dam[i] = m.value(QStringLiteral("DAM%1").arg(i + 1));
            t.dbm[i] = m.value(QStringLiteral("DBM%1").arg(i + 1));
        }
        t.dag = sum(m.value(QStringLiteral("DAN")), t.dam[0], t.dam[1], t.dam[2]);
        t.dbg = sum(m.value(QStringLiteral("DBN")), t.dbm[0], t.dbm[1], t.dbm[2]);
        p.tariffs.append(t);
    }
    {
        // Periods of work: main periods by their start, each with its further lines.
        QHash<qint64, QPair<qint64, int>> mainAt;
        // "nulls first" brings a person's main periods (no NEE) ahead of the further lines, so
        // each main period is already registered when a line refers to it by its NME.
        for (const QVariantMap &m : rows(db, QStringLiteral("select T.* from A14R6E T") + ofReport
                                                  + QStringLiteral("order by T.NMB, T.NEE nulls first, T.DAT1, T.NME"),
                                         nmr)) {
            const qint64 nmb = m.value(QStringLiteral("NMB")).toLongLong();
            if (m.value(QStringLiteral("NEE")).isNull()) {
                QVector<pfr700::Szv6Service> &list = persons[nmb].periods;
                // Keeps the person's key and the position in the list rather than a reference,
                // since both the hash and the vector may move their elements as they grow. A
                // further line whose main period is not registered is skipped.
                mainAt.insert(m.value(QStringLiteral("NME")).toLongLong(), {nmb, int(list.size())});
                list.append(service(m));
            } else if (const auto it = mainAt.constFind(m.value(QStringLiteral("NEE")).toLongLong());
                       it != mainAt.constEnd()) {
                persons[it->first].periods[it->second].components.append(service(m));
            }
        }
    }
    {
        // Additional contributions for earlier periods, as the paper lists them: on
        // the initial record, the charges of the report's corrections of earlier
        // periods and the rows a received file gave.
        Query q(db, QStringLiteral("select B.NMB, K.GOD, K.PER, K.SVD, K.SDN, K.NDN "
                                   "from A14R6B B left join P_A14RZD6K(B.NMB) K on 1 = 1 "
                                   "where B.NMR = :NMR_ and B.NMF is not null and K.PER is not null "
                                   "order by B.NMB, K.GOD, K.NMP nulls last, K.PER"));
        // The procedure takes its argument from B, hence the join on 1 = 1; persons without
        // corrections come out with a null PER and are dropped by the filter.
        q.setParam(QStringLiteral("NMR_"), nmr);
        q.open();
        while (q.next()) {
            R6Correction k;
            k.god = q.value(1).toString().trimmed();
            k.per = q.value(2).toString().trimmed();
            k.svd = q.value(3);
            k.sdn = q.value(4);
            k.ndn = q.value(5);
            persons[q.value(0).toLongLong()].corrections.append(k);
        }
    }
    // Has to follow every loop that fills `persons`, because take() removes the person from the
    // hash. A person whose NMF is not a section 6 pack of this report is passed over here and
    // found by the next statement.
    for (const auto &o : order)
        if (const auto it = packAt.constFind(o.first); it != packAt.constEnd())
            d.section6[*it].persons.append(persons.take(o.second));
    {
        // A null NMF matches no pack, so it satisfies "not exists", as does a key of a pack
        // belonging to another report or another form. Only the number and the name are read,
        // enough to identify the person.
        Query q(db, QStringLiteral("select B.NST, B.FM, B.IM, B.OT from A14R6B B where B.NMR = :NMR_ "
                                   "and not exists (select 1 from A10ADV62D D where D.NMD = B.NMF "
                                   "and D.NMR = B.NMR and D.FRM = 'rsv-1-6') "
                                   "order by B.FM, B.IM, B.OT, B.NMB"));
        q.setParam(QStringLiteral("NMR_"), nmr);
        q.open();
        while (q.next())
            d.unpacked.append(namedPerson(q, 0));
    }
    return d;
}

} // namespace rsv1xml
