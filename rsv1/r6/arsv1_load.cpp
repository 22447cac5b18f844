#include "rsv1/r6/arsv1_load.h"

#include "core/packnumbers.h"
#include "core/certificatenumbers.h"
#include "core/dbrefusal.h"
#include "core/zr_dm.h"
#include "personified/load/avertan_load.h"
#include "core/pfr700/pfr700_load.h"
#include "core/pfr700/pfr700_read.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "platform/common/formats.h"
#include "rsv1/a14/a14rsv1_form.h"
#include "rsv1/a14/a14rsv1_tables.h"
#include "rsv1/arsv1_dm.h"
#include "rsv1/rsv1_forms.h"
#include "rsv1/rsv1_new.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSaveFile>
#include <algorithm>
#include <array>
#include <memory>

namespace rsv1 {

// ---------------------------------------------------------------- load

QString LoadLogPath()
{
    return pfr700::LoadLogPath();
}

namespace {
// The load's own pieces, over the Fund's format; the one entry point below opens them.
namespace section6load {

using namespace pfr700;

Decimal rounded(const Decimal &base, const Decimal &rate)
{
    return (base * rate).divide(Decimal::fromInt(100), 2);
}

class Loader {
public:
    Loader(qint64 nmr, int period, const LoadOptions &o)
        : m_nmr(nmr), m_period(period), m_opt(o), m_emp(zr_dm->db, o.update)
    {
        m_periods = PeriodTable::Load();
        auto prep = [](std::unique_ptr<Query> &q, const char *sql) {
            q = std::make_unique<Query>(zr_dm->db, QString::fromUtf8(sql));
        };
        prep(m_insPerson, "insert into A14R6B (NMB, NMR, NMP, INS, SVE, NMF, NZL, NST, FM, IM, OT, STR, STS, EXT) "
                          "values (:NMB, :NMR, :NMP, :INS, :SVE, :NMF, :NZL, :NST, :FM, :IM, :OT, :STR, 0, '')");
        prep(m_insCat, "insert into A14R6C (NMC, NMB, KAT, VPN, VPM1, VPM2, VPM3, OPN, OPM1, OPM2, OPM3, GPN, GPM1, "
                       "GPM2, GPM3, MXN, MXM1, MXM2, MXM3, AVT, SVN, SVD, SMN, SMD) values (:NMC, :NMB, :KAT, :VPN, "
                       ":VPM1, :VPM2, :VPM3, :OPN, :OPM1, :OPM2, :OPM3, :GPN, :GPM1, :GPM2, :GPM3, :MXN, :MXM1, :MXM2, "
                       ":MXM3, :AVT, :SVN, :SVD, :SMN, 0)");
        prep(m_insTar, "insert into A14R6D (NMD, NMB, KUT, DAN, DAM1, DAM2, DAM3, DBN, DBM1, DBM2, DBM3, AVT, D1N, D1D, "
                       "D2N, D2D) values (:NMD, :NMB, :KUT, :DAN, :DAM1, :DAM2, :DAM3, :DBN, :DBM1, :DBM2, :DBM3, 'a', "
                       ":D1N, 0, :D2N, 0)");
        prep(m_insPeriod, "insert into A14R6E (NME, NMB, NEE, DAT1, DAT2, P10, N11, P11, P11A, P12, P12V, P12A, P12B, P13, P13V, P13A, P13B, P13C, N14, P14, P14A) values (:NME, :NMB, :NEE, :DAT1, :DAT2, :P10, null, :P11, :P11A, :P12, :P12V, :P12A, :P12B, :P13, :P13V, :P13A, :P13B, :P13C, null, :P14, :P14A)");
    }

    QStringList log;
    // The pack rows the files made, by the file's name in capitals (a calculation names
    // its packs in capitals, the files may be spelt otherwise).
    QHash<QString, qint64> loadedPacks;

    // One marked file: a section 6 pack into the section 6 tables, an SZV-6-1, SZV-6-2
    // or SZV-6-4 pack into the ADV-6-2 tables of the report's section 6 register row,
    // anything else only its block in the log.
    void loadFile(const QString &path)
    {
        const QByteArray data = ReadReceivedFile(path);
        const pfr700::Section6Pack pack = ReadSection6Pack(data, path);
        const DocKind kind = pack.header.kind;
        if (kind == DocKind::Szv61 || kind == DocKind::Szv64) {
            if (!m_szv)
                m_szv = std::make_unique<avertan::Adv62PackLoader>(m_nmr, m_period, m_emp, m_opt.update);
            if (const qint64 nmd = m_szv->loadPack(ReadAdv62Pack(data, path), path, log,
                                                   kind == DocKind::Szv64 ? QStringLiteral("СЗВ-6-4") : QString()))
                loadedPacks.insert(QFileInfo(path).fileName().toUpper(), nmd);
            return;
        }
        LoadCounters c;
        QStringList block{QStringLiteral("Файл: ") + path};
        if (kind != DocKind::Section6) {
            finishBlock(block, c);
            return;
        }
        const FileHeader &h = pack.header;
        const QString sve = RecordType(h.kindText);
        QVariant nmp;
        if (sve == QLatin1String("3"))
            nmp = m_period;
        else if (const PeriodRow *p = m_periods.find(QStringLiteral("3"), h.corrYear.trimmed(), h.corrQuarter.trimmed()))
            nmp = p->nmp;
        if (nmp.isNull()) {
            block << QStringLiteral(" [-] пачка без отчетного периода не загружена") << QString();
            finishBlock(block, c);
            return;
        }
        const qint64 nmd = zr_dm->db.nextId();
        zr_dm->db.execute(QStringLiteral("insert into A10ADV62D (NMD, NMR, NMP, KAT, SVE, DGV, PCH, FRM, KZL) "
                                    "values (:NMD, :NMR, :NMP, '', :SVE, '', :PCH, 'rsv-1-6', 0)"),
                     {{QStringLiteral("NMD"), nmd}, {QStringLiteral("NMR"), m_nmr}, {QStringLiteral("NMP"), nmp},
                      {QStringLiteral("SVE"), sve}, {QStringLiteral("PCH"), h.packNumber}});
        avertan::EnsureLoadedPeriodRow(m_nmr, nmp);
        loadedPacks.insert(QFileInfo(path).fileName().toUpper(), nmd);
        // Only this program's own packs write a total of 0 for a figure typed as 0.
        m_ownFile = h.program == kThisProgram;
        for (const Section6Person &p : pack.persons)
            block << person(p, nmd, c) << QString();
        zr_dm->db.execute(QStringLiteral("update A10ADV62D set KZL = :KZL where NMD = :NMD"),
                     {{QStringLiteral("KZL"), c.added}, {QStringLiteral("NMD"), nmd}});
        finishBlock(block, c);
    }

    // The corrections of earlier periods an initial record lists are the additional
    // charges of the report's corrective and cancelling records of those periods:
    // each such record takes its row's sum (on its last category, the one the file's
    // writer lists last) and the row goes; a row of a period no record corrects stays
    // as the file gave it.
    void SettleCorrections()
    {
        Query q(zr_dm->db, QStringLiteral(
                               "select K.NMK, K.SVD, R.NMB from A14R6K K join A14R6B B on B.NMB = K.NMB "
                               "join V_PER V on V.FON = '3' and V.GOD = K.GOD and V.PER = K.PER "
                               "join A14R6B R on R.NMR = B.NMR and R.INS = B.INS and R.NMP = V.NMP "
                               "and R.SVE in ('1', '2') "
                               "where B.NMR = :NMR and exists (select 1 from A14R6C C where C.NMB = R.NMB)"));
        q.setParam(QStringLiteral("NMR"), m_nmr);
        q.open(&zr_dm->db.writeTransaction());
        QList<std::array<QVariant, 3>> rows;
        while (q.next())
            rows.append({q.value(0), q.value(1), q.value(2)});
        q.close();
        for (const auto &[nmk, svd, nmb] : rows) {
            const QVariantMap person{{QStringLiteral("NMB"), nmb}};
            zr_dm->db.execute(QStringLiteral("update A14R6C set SVD = 0 where NMB = :NMB"), person);
            zr_dm->db.execute(QStringLiteral("update A14R6C set SVD = :SVD where NMC = (select first 1 C.NMC "
                                             "from A14R6C C where C.NMB = :NMB order by C.KAT desc, C.NMC desc)"),
                              {{QStringLiteral("SVD"), svd}, {QStringLiteral("NMB"), nmb}});
            zr_dm->db.execute(QStringLiteral("delete from A14R6K where NMK = :NMK"), {{QStringLiteral("NMK"), nmk}});
        }
    }

private:
    void finishBlock(QStringList &block, const LoadCounters &c)
    {
        log << block << CountLines(c, m_opt.update);
    }

    QPair<Decimal, Decimal> rates(const QString &table, const QString &codeColumn, const QString &a, const QString &b,
                                  const QString &code, int nmp)
    {
        const QString key = table + QLatin1Char('|') + code + QLatin1Char('|') + QString::number(nmp);
        auto it = m_rates.constFind(key);
        if (it != m_rates.cend())
            return *it;
        const PeriodRow *p = m_periods.byCode(nmp);
        Query q(zr_dm->db, QStringLiteral("select %1, %2 from %3 where %4 = :CODE and GOD = :GOD").arg(a, b, table, codeColumn));
        q.setParam(QStringLiteral("CODE"), code);
        q.setParam(QStringLiteral("GOD"), p ? p->god : QString());
        q.open(&zr_dm->db.writeTransaction());
        QPair<Decimal, Decimal> r;
        if (q.next()) {
            r.first = Decimal::fromVariant(q.value(0)).value_or(Decimal());
            r.second = Decimal::fromVariant(q.value(1)).value_or(Decimal());
        }
        m_rates.insert(key, r);
        return r;
    }


    void setQuad(Query &q, const QString &prefix, const Quad &v)
    {
        q.setParam(prefix + QLatin1Char('N'), MoneyParam(v.before()));
        q.setParam(prefix + QStringLiteral("M1"), MoneyParam(v.m1));
        q.setParam(prefix + QStringLiteral("M2"), MoneyParam(v.m2));
        q.setParam(prefix + QStringLiteral("M3"), MoneyParam(v.m3));
    }

    // The person's rows, saved whole or not at all; the log line of the document.
    QString person(const Section6Person &p, qint64 nmd, LoadCounters &c)
    {
        ++c.processed;
        PersonLine line;
        const qint64 ins = m_emp.match(p.nst, p.fm, p.im, p.ot, line);
        const QString sve = RecordType(p.kindText);
        QVariant nmp;
        if (sve == QLatin1String("3"))
            nmp = m_period;
        else if (const PeriodRow *pr = m_periods.find(QStringLiteral("3"), p.corrYear.trimmed(), p.corrQuarter.trimmed()))
            nmp = pr->nmp;
        if (nmp.isNull())
            return line.refused(QStringLiteral("нет корректируемого отчетного периода"), c);
        const int period = nmp.toInt();
        const bool cancelling = sve == QLatin1String("1");
        SavepointScope sp(zr_dm->db);
        try {
            const qint64 nmb = zr_dm->db.nextId();
            Query &q = *m_insPerson;
            q.setParams({{QStringLiteral("NMB"), nmb}, {QStringLiteral("NMR"), m_nmr}, {QStringLiteral("NMP"), nmp},
                         {QStringLiteral("INS"), ins}, {QStringLiteral("SVE"), sve}, {QStringLiteral("NMF"), nmd},
                         {QStringLiteral("NZL"), p.number}, {QStringLiteral("NST"), p.nst}, {QStringLiteral("FM"), p.fm},
                         {QStringLiteral("IM"), p.im}, {QStringLiteral("OT"), p.ot},
                         {QStringLiteral("STR"), p.dismissed ? QStringLiteral("u") : QString()}});
            q.execute(&zr_dm->db.writeTransaction());
            // The contributions of each category as its card computes them; the
            // person's sum the file gives says what the report kept: an initial or
            // corrective record's own contributions typed by hand, or the additional
            // charge of a cancellation. The file gives that sum alone, so what
            // differs is kept on the category the export writes last (the greatest
            // code), whatever order the file lists them in: a pack exported again and
            // loaded again gives the same split each time. A zero sum says nothing in
            // other programs' packs, which write 0.00 whatever they charged; this
            // program writes it only for contributions typed as 0.
            QList<std::array<Decimal, 3>> sums;   // SVN, SMN, SVD
            Decimal computed;
            for (const CategoryRow &r : p.categories) {
                const auto [pst, pmx] = rates(QStringLiteral("V_KAT"), QStringLiteral("KAT"), QStringLiteral("S66"),
                                              QStringLiteral("SMX"), r.code, period);
                std::array<Decimal, 3> v;
                if (!cancelling) {
                    v[0] = rounded(r.op.total, pst) - rounded(r.op.before(), pst);
                    v[1] = rounded(r.mx.total, pmx) - rounded(r.mx.before(), pmx);
                }
                computed += v[0];
                sums.append(v);
            }
            int typedAt = -1;
            if (p.contributions && (!p.contributions->isZero() || m_ownFile) && !sums.isEmpty()) {
                int last = 0;
                for (int i = 1; i < p.categories.size(); ++i)
                    if (p.categories.at(i).code > p.categories.at(last).code)
                        last = i;
                const Decimal rest = *p.contributions - computed;
                // An initial or corrective record's sum is its own charge; a cancelling
                // record charges nothing, its sum is the additional one. A correction's
                // additional charge comes with the initial record's corrections of
                // earlier periods (SettleCorrections).
                const bool charged = !cancelling;
                if (charged && !rest.isZero())
                    typedAt = last;
                sums[last][charged ? 0 : 2] += rest;
            }
            for (int i = 0; i < p.categories.size(); ++i) {
                const CategoryRow &r = p.categories.at(i);
                Query &k = *m_insCat;
                k.setParam(QStringLiteral("NMC"), zr_dm->db.nextId());
                k.setParam(QStringLiteral("NMB"), nmb);
                k.setParam(QStringLiteral("KAT"), r.code);
                setQuad(k, QStringLiteral("VP"), r.vp);
                setQuad(k, QStringLiteral("OP"), r.op);
                setQuad(k, QStringLiteral("GP"), r.gp);
                setQuad(k, QStringLiteral("MX"), r.mx);
                // "a": computed as the card computes; empty: typed by hand.
                k.setParam(QStringLiteral("AVT"), i == typedAt ? QString() : QStringLiteral("a"));
                k.setParam(QStringLiteral("SVN"), MoneyParam(sums.at(i)[0]));
                k.setParam(QStringLiteral("SMN"), MoneyParam(sums.at(i)[1]));
                k.setParam(QStringLiteral("SVD"), MoneyParam(sums.at(i)[2]));
                k.execute(&zr_dm->db.writeTransaction());
            }
            for (const TariffRow &r : p.tariffs) {
                const QString kut = r.code.isEmpty() ? QStringLiteral("---") : r.code;
                const auto [pp1, pp2] = rates(QStringLiteral("V_KUT"), QStringLiteral("KUT"), QStringLiteral("PP1"),
                                              QStringLiteral("PP2"), kut, period);
                Query &k = *m_insTar;
                k.setParam(QStringLiteral("NMD"), zr_dm->db.nextId());
                k.setParam(QStringLiteral("NMB"), nmb);
                k.setParam(QStringLiteral("KUT"), kut);
                setQuad(k, QStringLiteral("DA"), r.da);
                setQuad(k, QStringLiteral("DB"), r.db);
                Decimal d1, d2;
                if (!cancelling) {
                    d1 = rounded(r.da.total, pp1) - rounded(r.da.before(), pp1);
                    d2 = rounded(r.db.total, pp2) - rounded(r.db.before(), pp2);
                }
                k.setParam(QStringLiteral("D1N"), MoneyParam(d1));
                k.setParam(QStringLiteral("D2N"), MoneyParam(d2));
                k.execute(&zr_dm->db.writeTransaction());
            }
            InsertWorkPeriods(zr_dm->db, *m_insPeriod, QStringLiteral("NME"), QStringLiteral("NEE"), nmb, p.periods);
            for (const CorrectionRow &k : p.corrections)
                zr_dm->db.execute(QStringLiteral("insert into A14R6K (NMK, NMB, GOD, PER, SVD, SDN, NDN) "
                                                 "values (:NMK, :NMB, :GOD, :PER, :SVD, :SDN, :NDN)"),
                                  {{QStringLiteral("NMK"), zr_dm->db.nextId()}, {QStringLiteral("NMB"), nmb},
                                   {QStringLiteral("GOD"), k.year}, {QStringLiteral("PER"), k.quarter},
                                   {QStringLiteral("SVD"), MoneyParam(k.svd)}, {QStringLiteral("SDN"), MoneyParam(k.sdn)},
                                   {QStringLiteral("NDN"), MoneyParam(k.ndn)}});
            sp.release();
        } catch (const DbError &e) {
            if (IsDuplicateOf(e, QStringLiteral("UNQ$A14R6B")))
                return line.refused(QStringLiteral("уже есть сведения по работнику"), c);
            if (IsDuplicateOf(e, QStringLiteral("UNQ$A14R6C")) || IsDuplicateOf(e, QStringLiteral("UNQ$A14R6D")))
                return line.refused(QStringLiteral("повтор кода в сведениях"), c);
            return line.refused(DbFailureLine(e), c);
        }
        ++c.added;
        return line.saved(c);
    }

    qint64 m_nmr;
    int m_period;
    LoadOptions m_opt;
    PeriodTable m_periods;
    EmployeeMatcher m_emp;
    QHash<QString, QPair<Decimal, Decimal>> m_rates;
    std::unique_ptr<Query> m_insPerson, m_insCat, m_insTar, m_insPeriod;
    bool m_ownFile = false;
    // The SZV-6 packs' loader, made with the first of them, over the same employee book.
    std::unique_ptr<avertan::Adv62PackLoader> m_szv;
};

// A figure of section 2.5 as the log quotes it.
QString figure(const Decimal &v, int decimals)
{
    return Fmt::grouped(v, decimals);
}

// What the calculation `calc` (read from `path`) states beyond the files of its packs,
// taken into report `nmr`, whose packs the load made (`packs`, by file name in
// capitals); its block of the log. The report's own insured persons and average staff
// are the calculation's. A corrective SZV-6 pack's additional charges stand in the
// calculation alone (the pack's records carry none): its row of section 2.5 gives them
// to the pack. Every other figure of the row is what the pack's persons give, as the
// report's own section 2.5 is made: one the calculation states otherwise is named, as
// is a pack it names that was not loaded and a loaded one it does not name.
QStringList takeCalculation(qint64 nmr, const FileHeader &calc, const QString &path, const QHash<QString, qint64> &packs)
{
    Database &db = zr_dm->db;
    QStringList out{QStringLiteral("Расчет: ") + path};
    db.execute(QStringLiteral("update A14RSV1 set KL1 = :KL1, KL2 = :KL2 where NMR = :NMR"),
               {{QStringLiteral("KL1"), calc.insured}, {QStringLiteral("KL2"), calc.averageStaff},
                {QStringLiteral("NMR"), nmr}});
    out << QStringLiteral("Застрахованных лиц: %1; среднесписочная численность: %2").arg(calc.insured).arg(calc.averageStaff);
    QSet<qint64> named;
    for (const NamedPack &np : calc.packs) {
        const qint64 nmd = packs.value(np.fileName.toUpper());
        if (nmd == 0) {
            out << QStringLiteral(" [-] пачка %1 не загружена: подраздел 2.5 отчета ее не называет").arg(np.fileName);
            continue;
        }
        named.insert(nmd);
        Query q(db, QStringLiteral("select D.FRM, D.SVE, D.KZL, D.OPS, D.STN, D.SDN, D.NDN, V.GOD, V.PER, D.NMP "
                                   "from A10ADV62D D left join V_PER V on V.NMP = D.NMP where D.NMD = :NMD"));
        q.setParam(QStringLiteral("NMD"), nmd);
        q.open(&db.writeTransaction());
        if (!q.next())
            continue;
        const auto money = [&q](int i) { return Decimal::fromVariant(q.value(i)).value_or(Decimal()); };
        const QString frm = q.value(0).toString().trimmed(), sve = q.value(1).toString().trimmed();
        const qint64 kzl = q.value(2).toLongLong();
        const Decimal ops = money(3), stn = money(4);
        Decimal sdn = money(5), ndn = money(6);
        const QString god = q.value(7).toString().trimmed(), per = q.value(8).toString().trimmed();
        // From 2014 a period's additional charge is one sum; before, its two parts.
        const bool from2014 = q.value(9).toInt() >= 14000;
        q.close();
        const bool corrective = sve != QLatin1String("3");
        if (frm != QLatin1String("rsv-1-6") && corrective && np.corrective) {
            sdn = from2014 ? np.charged : np.insurancePart;
            ndn = from2014 ? Decimal() : np.fundedPart;
            db.execute(QStringLiteral("update A10ADV62D set SDN = :SDN, NDN = :NDN where NMD = :NMD"),
                       {{QStringLiteral("SDN"), MoneyParam(sdn)}, {QStringLiteral("NDN"), MoneyParam(ndn)},
                        {QStringLiteral("NMD"), nmd}});
        }
        QStringList differ;
        const auto compare = [&differ](const QString &what, const Decimal &stated, const Decimal &held, int decimals) {
            if (stated != held)
                differ << QStringLiteral("%1 в расчете %2, по сведениям %3").arg(what, figure(stated, decimals),
                                                                                 figure(held, decimals));
        };
        if (np.corrective != corrective)
            differ << (np.corrective ? QStringLiteral("в расчете корректирующая, по сведениям исходная")
                                     : QStringLiteral("в расчете исходная, по сведениям корректирующая"));
        compare(QStringLiteral("лиц"), Decimal::fromInt(np.count), Decimal::fromInt(kzl), 0);
        if (!corrective) {
            compare(QStringLiteral("база"), np.base, ops, 2);
            compare(QStringLiteral("взносы"), np.contributions, stn, 2);
        } else if (np.corrective) {
            if (np.corrQuarter != per || np.corrYear != god)
                differ << QStringLiteral("корректируемый период в расчете %1 квартал %2, по сведениям %3 квартал %4")
                              .arg(np.corrQuarter, np.corrYear, per, god);
            compare(QStringLiteral("доначислено"), np.charged, from2014 ? sdn : Decimal(), 2);
            compare(QStringLiteral("на страховую часть"), np.insurancePart, from2014 ? Decimal() : sdn, 2);
            compare(QStringLiteral("на накопительную часть"), np.fundedPart, from2014 ? Decimal() : ndn, 2);
        }
        if (!differ.isEmpty())
            out << QStringLiteral(" [#] пачка %1: %2; подраздел 2.5 отчета — по сведениям пачки")
                       .arg(np.fileName, differ.join(QStringLiteral("; ")));
    }
    QStringList unnamed;
    for (auto it = packs.cbegin(); it != packs.cend(); ++it)
        if (!named.contains(it.value()))
            unnamed << it.key();
    unnamed.sort();
    for (const QString &name : std::as_const(unnamed))
        out << QStringLiteral(" [#] пачка %1 в расчете не названа: подраздел 2.5 отчета ее называет").arg(name);
    out << QStringLiteral("Разделы расчета, кроме подраздела 2.5, не загружаются: заполните их в отчете") << QString();
    return out;
}

// The register row under the period's next correction number. Another workstation
// loading or creating a report of the same period meanwhile may hold that number,
// its row committed or still being written: the row then takes the number after it.
void insertRegisterRow(qint64 nmr, int period, const LoadOptions &o)
{
    int kor = TARSV1_dm::NextKor(period);
    for (int attempt = 0;; ++attempt) {
        try {
            SavepointScope sp(zr_dm->db);
            zr_dm->db.execute(QStringLiteral("insert into ARSV1 (NMR, DAT, NMP, KOR, STS, STR, PRM, PCH, PCH2) "
                                        "values (:NMR, :DAT, :NMP, :KOR, '', :STR, '', 0, 0)"),
                         {{QStringLiteral("NMR"), nmr}, {QStringLiteral("DAT"), o.date}, {QStringLiteral("NMP"), period},
                          {QStringLiteral("KOR"), kor}, {QStringLiteral("STR"), o.accepted}});
            sp.release();
            return;
        } catch (const DbError &e) {
            if (!e.violates(QStringLiteral("UNQ$ARSV1")) || attempt >= 20)
                throw;
            kor = qMax(kor + 1, TARSV1_dm::NextKor(period));
        }
    }
}

} // namespace section6load
} // namespace

LoadResult LoadSection6Packs(const QString &dir, const QStringList &names, const QStringList &found, int packPeriod,
                             const LoadOptions &o)
{
    using namespace section6load;
    const QDir d(dir);
    LoadResult res;
    const int reportPeriod = packPeriod + 100;
    // Only the 2014 and later forms keep a report in these tables; a report of an
    // earlier year written here would open in no window.
    const Rsv1Form form = Rsv1FormForPeriod(reportPeriod);
    if (form != Rsv1Form::A14 && form != Rsv1Form::A15)
        throw LoadError(QStringLiteral("Пачки за %1 год не загружаются в РСВ-1: расчет этого года без раздела 6")
                            .arg(reportPeriod / 1000 + 2000)
                            .toStdString());
    {
        CertificateNumbersGuard numbers(zr_dm->db);
        WriteScope scope(zr_dm->db);
        res.nmr = zr_dm->db.nextId();
        insertRegisterRow(res.nmr, reportPeriod, o);
        // The header: the organisation's details as a new report of the form takes them.
        QStringList cols{QStringLiteral("NMR"), QStringLiteral("DATP")}, vals{QStringLiteral(":NMR"), QStringLiteral("1")};
        for (const QString &f : OrganisationFields()) {
            cols << f;
            vals << QStringLiteral("coalesce(%1, '')").arg(f);
        }
        zr_dm->db.execute(QStringLiteral("insert into A14RSV1 (%1) select first 1 %2 from S_OFF")
                         .arg(cols.join(QStringLiteral(", ")), vals.join(QStringLiteral(", "))),
                     {{QStringLiteral("NMR"), res.nmr}});
        AddDefaultRows(res.nmr, reportPeriod, o.date);

        Loader loader(res.nmr, packPeriod, o);
        // The calculation is read before the packs: one that does not read stops the
        // load as a pack does.
        FileHeader calc;
        QString calcPath;
        if (!o.calculation.isEmpty()) {
            calcPath = ReceivedFilePath(d, o.calculation, found);
            if (calcPath.isEmpty()) {
                loader.log << UnreadFileLine(d, o.calculation) << QString();
            } else {
                try {
                    calc = ReadFileHeader(ReadReceivedFile(calcPath), calcPath);
                } catch (...) {
                    RethrowAsLoadError(calcPath);
                }
            }
        }
        for (const QString &name : names) {
            // Only a file the scan read in this folder is opened: never a path that a
            // received file wrote.
            const QString path = ReceivedFilePath(d, name, found);
            if (path.isEmpty()) {
                loader.log << UnreadFileLine(d, name) << QString();
                continue;
            }
            try {
                loader.loadFile(path);
            } catch (...) {
                RethrowAsLoadError(path);
            }
        }
        const QVariantMap key{{QStringLiteral("NMR"), res.nmr}};
        // A load that saved no one's records would leave an empty formed report:
        // nothing of it is kept, and the log says so.
        const bool stored = zr_dm->db.selectValue(QStringLiteral("select first 1 1 from A14R6B where NMR = :NMR union all "
                                                            "select first 1 1 from A10ADV62B where NMR = :NMR"),
                                             key)
                                .isValid();
        if (!stored) {
            // Left uncommitted: the scope rolls the whole load back.
            res.nmr = 0;
            loader.log << kNothingLoaded << QString();
        } else {
            Query q(zr_dm->db, QStringLiteral("select min(PCH), max(PCH) from A10ADV62D where NMR = :NMR"));
            q.setParam(QStringLiteral("NMR"), res.nmr);
            q.open(&zr_dm->db.writeTransaction());
            QVariant p1 = 0, p2 = 0;
            if (q.next()) {
                if (!q.value(0).isNull())
                    p1 = q.value(0);
                if (!q.value(1).isNull())
                    p2 = q.value(1);
            }
            q.close();
            zr_dm->db.execute(QStringLiteral("update AVERTAN set STS = '*', STR = :STR, PCH1 = :P1, PCH2 = :P2 where NMR = :NMR"),
                         {{QStringLiteral("STR"), o.accepted}, {QStringLiteral("P1"), p1}, {QStringLiteral("P2"), p2},
                          {QStringLiteral("NMR"), res.nmr}});
            loader.SettleCorrections();
            // Section 2.5 and the packs' inventory list every pack with its count and
            // sums, which the load takes from the persons as forming does.
            zr_dm->db.execute(QStringLiteral("execute procedure A14R6_PACK_SUMS(:NMR)"), key);
            // The calculation's block heads the log, as the calculation heads its packs.
            if (calc.kind == DocKind::Calculation)
                loader.log = takeCalculation(res.nmr, calc, calcPath, loader.loadedPacks) + loader.log;
            rsv1::StatePackRequisites(res.nmr);
            // The calculation's file needs its page count, which the form counts as
            // forming does, the load's rows seen.
            if (const Rsv1FormEntry *entry = FindRsv1Form(form); entry && entry->CountPages)
                zr_dm->db.execute(QStringLiteral("update A14RSV1 set ST1 = :ST1 where NMR = :NMR"),
                                  {{QStringLiteral("ST1"), entry->CountPages(res.nmr)}, {QStringLiteral("NMR"), res.nmr}});
            // Formed last, when everything else stands. The register row keeps the
            // calculation's own number (its file's name gives it) and the highest of
            // the report's numbers, as forming sets them: the report's export names its
            // file by it. Packs no calculation names leave both 0 (the packs' range is
            // the section 6 register row's).
            const int calc = packnumbers::NumberOfFileName(o.calculation);
            zr_dm->db.execute(QStringLiteral("update ARSV1 set STS = '*', PCH = :PCH, PCH2 = iif(cast(:PCH as integer) = 0, 0, "
                                             "maxvalue(cast(:PCH as integer), "
                                             "coalesce((select max(PCH) from A10ADV62D where NMR = :NMR), 0))) "
                                             "where NMR = :NMR"),
                              {{QStringLiteral("NMR"), res.nmr}, {QStringLiteral("PCH"), calc}});
            loader.log = packnumbers::LoadLogLines(zr_dm->db, res.nmr) + loader.log;
            scope.commit();
            numbers.keep();
        }
        res.log = loader.log.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }
    WriteLoadLog(res.log);
    return res;
}

}
