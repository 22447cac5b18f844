/*
 * Puts report rows into the test database with plain SQL, past the windows. A report comes first,
 * then tariffs and persons under its key, then category and additional rows under a person's key.
 * The keys returned for new rows are drawn before the insert.
 */
#include "rsvkit.h"

#include "core/zr_dm.h"
#include "platform/common/decimal.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "rsv/arsv_dm.h"

#include <QDate>

namespace rsvkit {

// zr_dm must exist before any helper here is called.
Database &db() { return zr_dm->db; }

int count(const QString &sql, const QVariantMap &params)
{
    // A result that gives no number becomes -1, so it cannot pass for a count of 0.
    const std::optional<Decimal> d = Decimal::fromVariant(db().selectValue(sql, params));
    return d ? int(d->toInt64Rounded()) : -1;
}

// For example (2018, 4) gives 18 × 1000 + 700 + 4 = 18704.
int quarter(int year, int q) { return (year - 2000) * 1000 + 700 + q; }

qint64 newReport(int nmp, const QDate &dat)
{
    const qint64 nmr = db().nextId();
    WriteScope w(db());   // a selectable procedure that writes
    // Selecting from the procedure is what runs it; the returned KOR is dropped.
    db().selectValue(QStringLiteral("select KOR from ARSV_NEW(:N, :D, :P)"), {{"N", nmr}, {"D", dat}, {"P", nmp}});
    w.commit();
    return nmr;
}

qint64 firstTariff(qint64 nmr)
{
    // First means the smallest key, not the lowest TAR; without tariffs min is null and the result
    // 0.
    return db().selectValue(QStringLiteral("select min(NMA) from A17RSVA where NMR = :N"), {{"N", nmr}}).toLongLong();
}

qint64 addTariff(qint64 nmr, const QString &tar)
{
    const qint64 nma = db().nextId();
    db().execute(QStringLiteral("insert into A17RSVA (NMA, NMR, TAR) values (:A, :N, :T)"), {{"A", nma}, {"N", nmr}, {"T", tar}});
    // Each string holds a table and the start of its column list, giving "insert into A17RSVA1
    // (NM1, NMA)".
    for (const char *t : {"A17RSVA1 (NM1", "A17RSVA2 (NM2", "A17RSVA3 (NM3"})
        db().execute(QStringLiteral("insert into ") + QLatin1String(t) + QStringLiteral(", NMA) values (gen_id(NMR_ID, 1), :A)"),
                     {{"A", nma}});
    return nma;
}

void set(const QString &table, const QString &key, qint64 id, const QVariantMap &values)
{
    // Builds "OP1 = :OP1, SV1 = :SV1". Empty values would leave the set clause empty, hence the
    // callers' isEmpty checks.
    QStringList sets;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        sets << it.key() + QStringLiteral(" = :") + it.key();
    QVariantMap params = values;
    params.insert(QStringLiteral("K_"), id);
    db().execute(QStringLiteral("update ") + table + QStringLiteral(" set ") + sets.join(QStringLiteral(", "))
                     + QStringLiteral(" where ") + key + QStringLiteral(" = :K_"),
                 params);
}

qint64 addPerson(qint64 nmr, int ins)
{
    const qint64 nm3 = db().nextId();
    // Copies only the names from PASPO; with no such employee nothing is inserted, yet a key is
    // returned.
    db().execute(QStringLiteral("insert into A17RSVR3 (NM3, NMR, INS, FM, IM, OT, NPP) "
                                "select :M, :N, INS, FM, IM, OT, 5 from PASPO where INS = :I"),
                 {{"M", nm3}, {"N", nmr}, {"I", ins}});
    return nm3;
}

qint64 addCategory(qint64 nm3, const QString &kat, const QVariantMap &values)
{
    const qint64 nma = db().nextId();
    db().execute(QStringLiteral("insert into A17RSVR3A (NMA, NM3, KAT, AVT) values (:A, :M, :K, 'a')"),
                 {{"A", nma}, {"M", nm3}, {"K", kat}});
    // Figures are stored as given; no contribution is computed from a base here.
    if (!values.isEmpty())
        set(QStringLiteral("A17RSVR3A"), QStringLiteral("NMA"), nma, values);
    return nma;
}

qint64 addAdditional(qint64 nm3, const QString &tar, const QVariantMap &values)
{
    const qint64 nmb = db().nextId();
    db().execute(QStringLiteral("insert into A17RSVR3B (NMB, NM3, TAR, AVT) values (:B, :M, :T, 'a')"),
                 {{"B", nmb}, {"M", nm3}, {"T", tar}});
    if (!values.isEmpty())
        set(QStringLiteral("A17RSVR3B"), QStringLiteral("NMB"), nmb, values);
    return nmb;
}

void addEmployee(int ins, const QString &fm, const QString &im, const QString &ot)
{
    db().execute(QStringLiteral("insert into PASPO (INS, FM, IM, OT) values (:I, :F, :M, :O)"),
                 {{"I", ins}, {"F", fm}, {"M", im}, {"O", ot}});
}

void openRegisterOn(qint64 nmr)
{
    DataSet *q = ARSV_dm->qARSV;
    // Closing and reopening makes the register read rows changed by SQL, such as a new STS.
    q->close();
    q->setParam(QStringLiteral("IND_"), QStringLiteral("DAT"));
    q->open();
    q->locate(QStringLiteral("NMR"), nmr);
}

}
