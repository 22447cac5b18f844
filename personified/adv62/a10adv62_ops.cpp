/*
 * Changes the records of one report period in bulk: replaces them with accepted ones, spreads the
 * paid amounts over them, sets the additional amounts or sets a flag. Each operation runs in its
 * own write scope and commits at its end, so an error on the way leaves the period as it was. The
 * two that insert records take keys from the generator through reserveKeys. DistributePaid zeroes
 * the additional amounts of the records it updates, so SetAdditional has to run after it if both
 * are wanted.
 */
#include "personified/adv62/a10adv62_ops.h"
#include "personified/field_values.h"

#include "personified/adv62/a10adv62_calc.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

#include <QHash>
#include <vector>

namespace adv62 {

namespace {

using fieldvalues::dec;

// `count` new keys of the generator in one call: the last one is returned, the
// keys are last - count + 1 .. last.
qint64 reserveKeys(Database &db, int count)
{
    // Moving the generator by 3 from 100 returns 103, and the caller owns 101, 102 and 103.
    // Generators stand outside transaction control, so a rollback leaves a gap in the keys but
    // never hands the same ones out twice.
    Query q(db, QStringLiteral("select gen_id(NMR_ID, %1) from RDB$DATABASE").arg(count));
    q.open();
    q.next();
    return dec(q.value(0)).toInt64Rounded();
}

}

// Replaces the period's records, with their periods of work, by copies of the records the
// procedure returns in mode 'p'. The result is the number of records copied; when there are none,
// the deletion is still committed and 0 is returned.
int FillFromAccepted(Database &db, const QVariant &nmr, const QVariant &nmp)
{
    WriteScope scope(db);
    {
        Query del(db, QStringLiteral("delete from A10ADV62B where NMR = :NMR and NMP = :NMP"));
        del.setParam(QStringLiteral("NMR"), nmr);
        del.setParam(QStringLiteral("NMP"), nmp);
        del.execute();
    }

    struct Accepted {
        QVariant nmb, ins, kat, dgv;
        Decimal stn, stu, nkn, nku;
    };
    std::vector<Accepted> accepted;
    {
        // Runs after the deletion in the same transaction, so whatever the procedure reads from
        // A10ADV62B no longer includes the period's old records.
        Query p(db, QStringLiteral("select NMB, INS, KAT, DGV, STN, STU, NKN, NKU "
                                   "from P_A10ADV62U(:NMR_, :NMP_, 'p')"));
        p.setParam(QStringLiteral("NMR_"), nmr);
        p.setParam(QStringLiteral("NMP_"), nmp);
        p.open();
        while (p.next())
            accepted.push_back({p.value(0), p.value(1), p.value(2), p.value(3), dec(p.value(4)),
                                dec(p.value(5)), dec(p.value(6)), dec(p.value(7))});
    }

    Query ins(db, QStringLiteral(
        "insert into A10ADV62B (NMB, NMR, NMP, INS, KAT, DGV, SVE, STN, STU, NKN, NKU) "
        "values (:NMB, :NMR, :NMP, :INS, :KAT, :DGV, :SVE, :STN, :STU, :NKN, :NKU)"));
    Query periods(db, QStringLiteral(
        "select NMC, NCC, DAT1, DAT2, P10, N11, P11, P11A, P12, P12V, P12A, P12B, P13, P13V, "
        "P13A, P13B, P13C, N14, P14, P14A from A10ADV62C_SEL(:NMB_)"));
    Query copy(db, QStringLiteral(
        "insert into A10ADV62C (NMC, NMB, NCC, DAT1, DAT2, P10, N11, P11, P11A, P12, P12V, "
        "P12A, P12B, P13, P13V, P13A, P13B, P13C, N14, P14, P14A) values (:NMC, :NMB, :NCC, "
        ":DAT1, :DAT2, :P10, :N11, :P11, :P11A, :P12, :P12V, :P12A, :P12B, :P13, :P13V, "
        ":P13A, :P13B, :P13C, :N14, :P14, :P14A)"));
    // The columns carried over unchanged. NMC, NMB and NCC are left out because each copy gets its
    // own values for them. A column added to the table has to be added here and in both statements
    // above.
    static const char *const copied[] = {"DAT1", "DAT2", "P10",  "N11",  "P11", "P11A", "P12",
                                         "P12V", "P12A", "P12B", "P13",  "P13V", "P13A", "P13B",
                                         "P13C", "N14",  "P14",  "P14A"};
    for (const Accepted &a : accepted) {
        // Four zero amounts make the record SVE "1"; a single non-zero one, such as NKU 15.20 with
        // the rest 0, makes it "2".
        const bool allZero = a.stn.isZero() && a.stu.isZero() && a.nkn.isZero() && a.nku.isZero();
        const qint64 nmb = reserveKeys(db, 1);
        ins.setParam(QStringLiteral("NMB"), nmb);
        ins.setParam(QStringLiteral("NMR"), nmr);
        ins.setParam(QStringLiteral("NMP"), nmp);
        ins.setParam(QStringLiteral("INS"), a.ins);
        ins.setParam(QStringLiteral("KAT"), a.kat);
        ins.setParam(QStringLiteral("DGV"), a.dgv);
        ins.setParam(QStringLiteral("SVE"), allZero ? QStringLiteral("1") : QStringLiteral("2"));
        ins.setParam(QStringLiteral("STN"), a.stn.toVariant());
        ins.setParam(QStringLiteral("STU"), a.stu.toVariant());
        ins.setParam(QStringLiteral("NKN"), a.nkn.toVariant());
        ins.setParam(QStringLiteral("NKU"), a.nku.toVariant());
        ins.execute();

        // Main rows come before their "ДопСвед" rows; each copy of a "ДопСвед" row
        // points at the copy of its own main row.
        struct Row {
            QVariant nmc, ncc;
            QVariantMap values;
        };
        // The rows are gathered first because their number decides how many keys to reserve.
        std::vector<Row> rows;
        periods.close();
        periods.setParam(QStringLiteral("NMB_"), a.nmb);
        periods.open();
        while (periods.next()) {
            Row r{periods.value(0), periods.value(1), {}};
            for (const char *f : copied)
                r.values.insert(QLatin1String(f), periods.value(QLatin1String(f)));
            rows.push_back(std::move(r));
        }
        periods.close();
        // A record without periods of work is complete already, and no keys are reserved for it.
        if (rows.empty())
            continue;
        // Starts one below the block, as the key is raised before each use: with 3 rows and a last
        // key of 50 it starts at 47 and gives 48, 49 and 50.
        qint64 key = reserveKeys(db, int(rows.size())) - qint64(rows.size());
        QHash<qint64, qint64> newKey;
        // Every old key gets its new one before the first insert, so the NCC lookup below finds
        // the copy of the main row.
        for (const Row &r : rows)
            newKey.insert(r.nmc.toLongLong(), ++key);
        for (const Row &r : rows) {
            copy.setParams(r.values);
            copy.setParam(QStringLiteral("NMC"), newKey.value(r.nmc.toLongLong()));
            copy.setParam(QStringLiteral("NMB"), nmb);
            // Stays null for a main row. For the others, the main row has to be among the rows
            // read for this record, since the lookup gives 0 for an unknown key.
            QVariant ncc;
            if (r.ncc.isValid() && !r.ncc.isNull())
                ncc = newKey.value(r.ncc.toLongLong());
            copy.setParam(QStringLiteral("NCC"), ncc);
            copy.execute();
        }
    }
    scope.commit();
    return int(accepted.size());
}

// Splits the period's paid STU and NKU over the rows the procedure returns in mode 'o', using
// DistributePayment for each amount separately. A row that already has a record is updated, and
// one without gets a new record. Returns how many records were written, not how many rows were
// considered.
int DistributePaid(Database &db, const QVariant &nmr, const QVariant &nmp, const QVariant &ownNmp)
{
    WriteScope scope(db);
    Decimal paidSt, paidNk;
    {
        Query a(db, QStringLiteral("select STU, NKU from A10ADV62A where NMR = :NMR and NMP = :NMP"));
        a.setParam(QStringLiteral("NMR"), nmr);
        a.setParam(QStringLiteral("NMP"), nmp);
        a.open();
        if (a.next()) {
            paidSt = dec(a.value(0));
            paidNk = dec(a.value(1));
        }
    }
    {
        // Rows that receive no share are skipped further down, so this is what leaves their
        // earlier payments at zero. It also comes before the select, which therefore runs on the
        // cleared amounts.
        Query clear(db, QStringLiteral("update A10ADV62B set STU = 0, NKU = 0 "
                                       "where NMR = :NMR and NMP = :NMP"));
        clear.setParam(QStringLiteral("NMR"), nmr);
        clear.setParam(QStringLiteral("NMP"), nmp);
        clear.execute();
    }

    struct Line {
        QVariant nmb, ins, kat, dgv;
    };
    // These three lists run in parallel: index i is the same row in each, and in the two share
    // lists computed from them.
    std::vector<Line> lines;
    QList<DueRow> st, nk;
    {
        Query o(db, QStringLiteral("select NMB, INS, KAT, DGV, STS, STN, NKS, NKN "
                                   "from P_A10ADV62U(:NMR_, :NMP_, 'o')"));
        o.setParam(QStringLiteral("NMR_"), nmr);
        o.setParam(QStringLiteral("NMP_"), nmp);
        o.open();
        while (o.next()) {
            lines.push_back({o.value(0), o.value(1), o.value(2), o.value(3)});
            st.append({dec(o.value(4)), dec(o.value(5))});
            nk.append({dec(o.value(6)), dec(o.value(7))});
        }
    }
    const QList<std::optional<Decimal>> stShare = DistributePayment(st, paidSt);
    const QList<std::optional<Decimal>> nkShare = DistributePayment(nk, paidNk);

    int missing = 0;
    // This condition must match the insert branch of the loop below, because it decides how many
    // keys are reserved. With 2 missing records and a last key of 80, the inserts use 79 and 80.
    for (size_t i = 0; i < lines.size(); ++i)
        if ((!lines[i].nmb.isValid() || lines[i].nmb.isNull()) && (stShare[int(i)] || nkShare[int(i)]))
            ++missing;
    qint64 key = missing ? reserveKeys(db, missing) - missing : 0;

    Query upd(db, QStringLiteral("update A10ADV62B set STU = :STU, NKU = :NKU, SDN = 0, SDU = 0, "
                                 "NDN = 0, NDU = 0 where NMB = :NMB"));
    Query ins(db, QStringLiteral(
        "insert into A10ADV62B (NMB, NMR, NMP, INS, KAT, DGV, SVE, STU, NKU) "
        "values (:NMB, :NMR, :NMP, :INS, :KAT, :DGV, :SVE, :STU, :NKU)"));
    // New records get SVE "3" when the period being paid is the report's own one, passed as
    // ownNmp, and "2" for another period. Existing records keep their SVE.
    const QString sve = nmp.toLongLong() == ownNmp.toLongLong() ? QStringLiteral("3") : QStringLiteral("2");
    int written = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto &s = stShare[int(i)];
        const auto &n = nkShare[int(i)];
        if (!s && !n)
            continue;
        // A row may have a share of just one payment; the other amount is then written as zero.
        const QVariant stu = (s ? *s : Decimal(0, 2)).toVariant();
        const QVariant nku = (n ? *n : Decimal(0, 2)).toVariant();
        const Line &l = lines[i];
        if (l.nmb.isValid() && !l.nmb.isNull()) {
            upd.setParam(QStringLiteral("NMB"), l.nmb);
            upd.setParam(QStringLiteral("STU"), stu);
            upd.setParam(QStringLiteral("NKU"), nku);
            upd.execute();
        } else {
            ins.setParam(QStringLiteral("NMB"), ++key);
            ins.setParam(QStringLiteral("NMR"), nmr);
            ins.setParam(QStringLiteral("NMP"), nmp);
            ins.setParam(QStringLiteral("INS"), l.ins);
            ins.setParam(QStringLiteral("KAT"), l.kat);
            ins.setParam(QStringLiteral("DGV"), l.dgv);
            ins.setParam(QStringLiteral("SVE"), sve);
            ins.setParam(QStringLiteral("STU"), stu);
            ins.setParam(QStringLiteral("NKU"), nku);
            ins.execute();
        }
        ++written;
    }
    scope.commit();
    return written;
}

// Sets the four additional amounts of the period's records. With `calculate`, each is an amount
// less its "I" counterpart: STN 1500.00 and STNI 1200.00 give SDN 300.00, and the result may be
// negative. Without it, the amounts are reset. Returns the number of records updated.
int SetAdditional(Database &db, const QVariant &nmr, const QVariant &nmp, bool calculate)
{
    WriteScope scope(db);
    Query sel(db, QStringLiteral("select NMB, STN, STNI, STU, STUI, NKN, NKNI, NKU, NKUI "
                                 "from A10ADV62B_SEL(:NMR_, :NMP_, null)"));
    sel.setParam(QStringLiteral("NMR_"), nmr);
    sel.setParam(QStringLiteral("NMP_"), nmp);
    struct Row {
        QVariant nmb;
        Decimal sdn, sdu, ndn, ndu;
    };
    std::vector<Row> rows;
    sel.open();
    while (sel.next()) {
        Row r{sel.value(0), {}, {}, {}, {}};
        if (calculate) {
            r.sdn = dec(sel.value(1)) - dec(sel.value(2));
            r.sdu = dec(sel.value(3)) - dec(sel.value(4));
            r.ndn = dec(sel.value(5)) - dec(sel.value(6));
            r.ndu = dec(sel.value(7)) - dec(sel.value(8));
        }
        rows.push_back(r);
    }
    // Reading ends before the updates start, as they change the same records the select goes
    // through.
    sel.close();
    Query upd(db, QStringLiteral("update A10ADV62B set SDN = :SDN, SDU = :SDU, NDN = :NDN, "
                                 "NDU = :NDU where NMB = :NMB"));
    for (const Row &r : rows) {
        upd.setParam(QStringLiteral("NMB"), r.nmb);
        upd.setParam(QStringLiteral("SDN"), r.sdn.toVariant());
        upd.setParam(QStringLiteral("SDU"), r.sdu.toVariant());
        upd.setParam(QStringLiteral("NDN"), r.ndn.toVariant());
        upd.setParam(QStringLiteral("NDU"), r.ndu.toVariant());
        upd.execute();
    }
    scope.commit();
    return int(rows.size());
}

// Gives all records of the period the same ADV value in one statement and returns how many rows it
// touched, 0 if the period has no records.
int SetAddressFlag(Database &db, const QVariant &nmr, const QVariant &nmp, const QString &adv)
{
    WriteScope scope(db);
    Query upd(db, QStringLiteral("update A10ADV62B set ADV = :ADV where NMR = :NMR and NMP = :NMP"));
    upd.setParam(QStringLiteral("ADV"), adv);
    upd.setParam(QStringLiteral("NMR"), nmr);
    upd.setParam(QStringLiteral("NMP"), nmp);
    upd.execute();
    const qint64 n = upd.rowsAffected();
    scope.commit();
    return int(n);
}

}
