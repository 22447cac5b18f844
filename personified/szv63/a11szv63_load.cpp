/*
 * Turns received pack files into a new report inside one write transaction. LoadSzv63Packs creates
 * the report, then a Loader reads each file, inserts its pack row, matches the persons to
 * employees and inserts their records, adding up the pack totals on the way. The prepared insert,
 * the employee matcher and the log are shared by all files, while the counters start afresh for
 * each one. A database error on a record costs only that record; other errors leave before the
 * commit.
 */
#include "personified/szv63/a11szv63_load.h"

#include "core/packnumbers.h"
#include "core/certificatenumbers.h"
#include "core/dbrefusal.h"
#include "core/zr_dm.h"
#include "core/pfr700/pfr700_read.h"
#include "platform/common/decimal.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"

#include <memory>

namespace avertan {

using namespace pfr700;

namespace {

Database &szv63Db()
{
    return zr_dm->db;
}

// Pads the month to two digits, so 'V' and 3 give V03, which serves as both column and parameter
// name.
QString monthField(char letter, int m)
{
    return QLatin1Char(letter) + QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
}

class Loader {
public:
    Loader(qint64 nmr, bool update) : m_nmr(nmr), m_update(update), m_emp(szv63Db(), update)
    {
        QStringList fields{QStringLiteral("NMA"), QStringLiteral("NMR"), QStringLiteral("INS"), QStringLiteral("KAT"),
                           QStringLiteral("DGV"), QStringLiteral("SVE")};
        for (int m = 1; m <= 12; ++m)
            fields << monthField('V', m) << monthField('S', m);
        fields << QStringLiteral("NMB") << QStringLiteral("NZL") << QStringLiteral("NST") << QStringLiteral("FM")
               << QStringLiteral("IM") << QStringLiteral("OT");
        // One list builds both halves of the insert, giving "(NMA, NMR, ...) values (:NMA, :NMR,
        // ...)", so columns and parameters cannot get out of step. A field added to the list also
        // needs its value set in record().
        m_insRecord = std::make_unique<Query>(szv63Db(), QStringLiteral("insert into A11SZV63A (%1) values (:%2)")
                                                        .arg(fields.join(QStringLiteral(", ")),
                                                             fields.join(QStringLiteral(", :"))));
    }

    QStringList log;

    void loadFile(const QString &path)
    {
        const Szv63Pack pack = ReadSzv63Pack(ReadReceivedFile(path), path);
        LoadCounters c;
        log << QStringLiteral("Файл: ") + path;
        const FileHeader &h = pack.header;
        // A file of another kind gets no pack row; only its name and the untouched counters reach
        // the log.
        if (h.kind != DocKind::Szv63) {
            log << CountLines(c, m_update, kWhat);
            return;
        }
        // The pack first: a file without any document still gets one.
        const qint64 nmb = szv63Db().nextId();
        // The pack row must exist before its records, which carry its NMB. The totals go in as
        // zero because they are known only after the last person, when the update below fills
        // them.
        szv63Db().execute(QStringLiteral("insert into A11SZV63B (NMB, NMR, KAT, DGV, SVE, PCH, KZL, VPL, SOP) "
                                    "values (:NMB, :NMR, :KAT, :DGV, :SVE, :PCH, 0, 0, 0)"),
                     {{QStringLiteral("NMB"), nmb}, {QStringLiteral("NMR"), m_nmr}, {QStringLiteral("KAT"), h.category},
                      {QStringLiteral("DGV"), ContractCode(h.contract)}, {QStringLiteral("SVE"), RecordType(h.kindText)},
                      {QStringLiteral("PCH"), h.packNumber}});
        Decimal vpl, sop;
        for (const Szv63Person &p : pack.persons) {
            // Only saved records add to the sums, so VPL and SOP cover the same records as KZL,
            // which is taken from c.added.
            if (record(p, h, nmb, c)) {
                for (int m = 0; m < 12; ++m) {
                    vpl += p.v[m];
                    sop += p.s[m];
                }
            }
            log << QString();
        }
        szv63Db().execute(QStringLiteral("update A11SZV63B set KZL = :KZL, VPL = :VPL, SOP = :SOP where NMB = :NMB"),
                     {{QStringLiteral("KZL"), c.added}, {QStringLiteral("VPL"), MoneyParam(vpl)},
                      {QStringLiteral("SOP"), MoneyParam(sop)}, {QStringLiteral("NMB"), nmb}});
        log << CountLines(c, m_update, kWhat);
    }

private:
    inline static const QString kWhat = QStringLiteral("сведений о суммах выплат");

    // The record, saved whole or not at all; true when saved.
    bool record(const Szv63Person &p, const FileHeader &h, qint64 nmb, LoadCounters &c)
    {
        ++c.processed;
        PersonLine line;
        // Runs before the contract check and outside the savepoint, so refusing the record does
        // not undo what matching did to the employee.
        const qint64 ins = m_emp.match(p.nst, p.fm, p.im, p.ot, line);
        if (const QString wrong = ContractMismatch(h.contract, p.contract); !wrong.isEmpty()) {
            log << line.refused(wrong, c);
            return false;
        }
        // Confines a failed insert to this record: the DbError is caught below and logged as a
        // refusal, and the load goes on in the same transaction.
        SavepointScope sp(szv63Db());
        try {
            Query &q = *m_insRecord;
            q.setParams({{QStringLiteral("NMA"), szv63Db().nextId()}, {QStringLiteral("NMR"), m_nmr},
                         {QStringLiteral("INS"), ins}, {QStringLiteral("KAT"), p.category},
                         {QStringLiteral("DGV"), ContractCode(p.contract)},
                         {QStringLiteral("SVE"), RecordType(p.kindText)}, {QStringLiteral("NMB"), nmb},
                         {QStringLiteral("NZL"), p.number}, {QStringLiteral("NST"), p.nst}, {QStringLiteral("FM"), p.fm},
                         {QStringLiteral("IM"), p.im}, {QStringLiteral("OT"), p.ot}});
            for (int m = 1; m <= 12; ++m) {
                // Names count months from 1 and the arrays from 0, so V03 takes p.v[2].
                q.setParam(monthField('V', m), MoneyParam(p.v[m - 1]));
                q.setParam(monthField('S', m), MoneyParam(p.s[m - 1]));
            }
            q.execute(&szv63Db().writeTransaction());
            sp.release();
        } catch (const DbError &e) {
            log << line.refused(IsDuplicateOf(e, QStringLiteral("UNQ$A11SZV62A"))
                                    ? QStringLiteral("уже есть сведения по работнику")
                                    : DbFailureLine(e),
                                c);
            return false;
        }
        ++c.added;
        log << line.saved(c);
        return true;
    }

    qint64 m_nmr;
    bool m_update;
    EmployeeMatcher m_emp;
    std::unique_ptr<Query> m_insRecord;
};

} // namespace

Adv62LoadResult LoadSzv63Packs(const QString &dir, const QStringList &names, const QStringList &found, int nmp,
                               const Adv62LoadOptions &o)
{
    Adv62LoadResult res;
    {
        // Declared before the write scope, so it is destroyed after it. keep() is reached only
        // past commit(), so a failed or empty load never calls it.
        CertificateNumbersGuard numbers(szv63Db());
        WriteScope scope(szv63Db());
        res.nmr = NewLoadedReport(LoadedForm::Szv63, nmp, o);
        Loader loader(res.nmr, o.update);
        LoadReceivedFiles(dir, names, found, loader.log, [&](const QString &path) { loader.loadFile(path); });
        if (!StoredAnyRecord(LoadedForm::Szv63, res.nmr)) {
            // Left uncommitted: the scope rolls the whole load back.
            res.nmr = 0;
            loader.log << kNothingLoaded << QString();
        } else {
            FinishLoadedReport(LoadedForm::Szv63, res.nmr);
            loader.log = packnumbers::LoadLogLines(szv63Db(), res.nmr) + loader.log;
            scope.commit();
            numbers.keep();
        }
        res.log = loader.log.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }
    // Written once the transaction has ended, so an empty load leaves its log too; an exception
    // skips this line.
    WriteLoadLog(res.log, QStringLiteral("apersv.log"));
    return res;
}

}
