#include "rsv1/a14/a14rsv1_form.h"

#include "core/packnumbers.h"
#include "core/zr_dm.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "rsv1/a14/a14rsv1_tables.h"
#include "rsv1/rsv1_copies.h"

namespace rsv1 {

requisites::Declaration Copies2014()
{
    return {.name = QStringLiteral("РСВ-1 2014-2015"),
            .organisation = OrganisationCopies(QStringLiteral("A14RSV1"), OrganisationFields()),
            .persons = {PersonCopies(QStringLiteral("A14R6B"), {QStringLiteral("NST")}),
                        PersonCopies(QStringLiteral("A14RSV1E")),
                        // the records of periods before 2014 its section 6 corrects
                        PersonCopies(QStringLiteral("A10ADV62B"), {QStringLiteral("NST")})}};
}

namespace {

const requisites::Declared rsv1Copies2014Declared(&Copies2014);

// Runs a procedure returning the last pack number it gave; 0 when it gave none.
int lastPack(const QString &procedure, qint64 nmr, int first)
{
    Query q(zr_dm->db, QStringLiteral("execute procedure %1(:NMR_, :PCH1_)").arg(procedure));
    q.setParam(QStringLiteral("NMR_"), nmr);
    q.setParam(QStringLiteral("PCH1_"), first);
    q.execute();
    const QVariant last = q.value(0);
    return last.isNull() ? 0 : last.toInt();
}

}

FormedNumbers FormReport(qint64 nmr, int pch1, const std::function<int()> &countPages,
                         const std::function<TRefusals()> &problems)
{
    FormedNumbers out;
    out.pch1 = pch1;
    WriteScope scope(zr_dm->db);
    // The rows the packs are made of need no rewriting first: nothing in the
    // database reacts to an unchanged update of them.
    const int records = lastPack(QStringLiteral("A10ADV62D_CRE"), nmr, pch1 + 1);
    const int persons = lastPack(QStringLiteral("A14R6_PACK"), nmr, qMax(pch1, records) + 1);
    out.pch2 = qMax(pch1, qMax(records, persons));
    StatePackRequisites(nmr);
    out.pages = countPages ? countPages() : 0;
    zr_dm->db.execute(QStringLiteral("update A14RSV1 set ST1 = :ST1 where NMR = :NMR"),
                 {{QStringLiteral("ST1"), out.pages}, {QStringLiteral("NMR"), nmr}});
    // The section 6 windows read "formed" from the section 6 register row: it is
    // marked with the report, so nothing can be added to the packs just made. Its
    // date is the report's (the database keeps it so as the report's date is mended):
    // the packs' files are dated as the calculation, and the packs' inventory prints
    // the row's date.
    zr_dm->db.execute(QStringLiteral("update AVERTAN set STS = '*', PCH1 = :PCH, PCH2 = :PCH2, "
                                     "DAT = (select r.DAT from ARSV1 r where r.NMR = AVERTAN.NMR) "
                                "where NMR = :NMR and FRM = 'rsv-1-6'"),
                 {{QStringLiteral("PCH"), out.pch1}, {QStringLiteral("PCH2"), out.pch2}, {QStringLiteral("NMR"), nmr}});
    zr_dm->db.execute(QStringLiteral("update ARSV1 set STS = '*', PCH = :PCH, PCH2 = :PCH2 where NMR = :NMR"),
                 {{QStringLiteral("PCH"), out.pch1}, {QStringLiteral("PCH2"), out.pch2}, {QStringLiteral("NMR"), nmr}});
    packnumbers::Claim(zr_dm->db, nmr, QStringLiteral("Пачка №"));
    if (problems) {
        out.refused = problems();
        if (!out.refused.isEmpty())
            return out;   // rolled back with the scope
    }
    scope.commit();
    return out;
}

void StatePackRequisites(qint64 nmr)
{
    // The packs' inventory states what the files do: the files name the insurer from
    // the calculation and count every pack made; its signer is the person who
    // confirms the calculation, by surname and initials.
    zr_dm->db.execute(QStringLiteral("update A10ADV62 a set "
                                     "RFIO = (select left(coalesce(trim(h.FMO), '') "
                                     "|| iif(coalesce(trim(h.IMO), '') = '', '', ' ' || left(trim(h.IMO), 1) || '.') "
                                     "|| iif(coalesce(trim(h.OTO), '') = '', '', left(trim(h.OTO), 1) || '.'), 25) "
                                     "from A14RSV1 h where h.NMR = a.NMR), "
                                     "KP1 = (select count(*) from A10ADV62D d where d.NMR = a.NMR and d.SVE = '3'), "
                                     "KP2 = (select count(*) from A10ADV62D d where d.NMR = a.NMR and d.SVE <> '3'), "
                                     "LIC = (select h.LIC from A14RSV1 h where h.NMR = a.NMR), "
                                     "ORG = (select h.ORG from A14RSV1 h where h.NMR = a.NMR), "
                                     "INN = (select h.INN from A14RSV1 h where h.NMR = a.NMR), "
                                     "KPP = (select h.KPP from A14RSV1 h where h.NMR = a.NMR), "
                                     "RPFR = (select h.RPFR from A14RSV1 h where h.NMR = a.NMR) "
                                     "where a.NMR = :NMR and exists (select 1 from A14RSV1 h where h.NMR = a.NMR)"),
                      {{QStringLiteral("NMR"), nmr}});
}

void UnformReport(qint64 nmr)
{
    WriteScope scope(zr_dm->db);
    // The records and persons leave their packs before the packs go: deleted first, each
    // pack would clear its rows one by one through the keys' cascades.
    for (const char *sql : {"update A10ADV62B set NMD = null, NZL = null where NMR = :NMR and (NMD is not null or NZL is not null)",
                            "update A14R6B set NMF = null, NZL = null where NMR = :NMR and (NMF is not null or NZL is not null)",
                            "delete from A10ADV62D where NMR = :NMR",
                            "update A10ADV62 set KP1 = 0, KP2 = 0 where NMR = :NMR",
                            "update A14RSV1 set ST1 = 0 where NMR = :NMR",
                            "update AVERTAN set STS = '', PCH1 = 0, PCH2 = 0 where NMR = :NMR and FRM = 'rsv-1-6'",
                            "update ARSV1 set STS = '', PCH = 0, PCH2 = 0 where NMR = :NMR"})
        zr_dm->db.execute(QString::fromLatin1(sql), {{QStringLiteral("NMR"), nmr}});
    scope.commit();
}

bool HasSection6Register(qint64 nmr)
{
    return zr_dm->db.selectValue(QStringLiteral("select first 1 1 from AVERTAN where NMR = :NMR and FRM = 'rsv-1-6'"),
                            {{QStringLiteral("NMR"), nmr}}).isValid();
}

int Section6PersonCount(qint64 nmr)
{
    return zr_dm->db.selectValue(QStringLiteral("select count(distinct INS) from A14R6B where NMR = :NMR"),
                            {{QStringLiteral("NMR"), nmr}}).toInt();
}

QString FormingRefusal(qint64 nmr)
{
    const int persons = Section6PersonCount(nmr);
    if (persons == 0)
        return {};
    const int kl1 = zr_dm->db.selectValue(QStringLiteral("select KL1 from A14RSV1 where NMR = :NMR"),
                                     {{QStringLiteral("NMR"), nmr}}).toInt();
    if (kl1 != 0)
        return {};
    // The count is typed in the report's card, which the register opens: the message
    // says where, for the report window has no way to it.
    return QStringLiteral("\"Застрахованных лиц\" 0, в разделе 6: %1 (исправьте: закройте окно отчета, затем "
                          "Backspace на отчете в реестре, карточка «Реквизиты отчета»)")
        .arg(persons);
}

}
