/*
 * Keeps the report register's dataset, derives its display texts and numbers new corrections. A
 * new row's KOR is guarded twice: beforePost replaces a number already visible as taken, and
 * PostNewRow catches the one another user commits in between. Both get the replacement from
 * NextKor. The remaining functions pass the register's table name or database to shared helpers.
 */
#include "rsv1/arsv1_dm.h"

#include "core/packnumbers.h"
#include "core/report_rows.h"
#include "core/zr_dm.h"
#include "core/zrfuncs.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"

TARSV1_dm *ARSV1_dm = nullptr;

TARSV1_dm::TARSV1_dm(QObject *owner) : TBase_dm(owner)
{
    qARSV1 = new DataSet(zr_dm->db, this);
    qARSV1->setObjectName(QStringLiteral("qARSV1"));
    qARSV1->setSelectSql(QStringLiteral("select * from ARSV1_SEL(:IND_)"));
    qARSV1->setRefreshSql(QStringLiteral("select * from ARSV1_REF(:NMR)"));
    qARSV1->setTable({"ARSV1", {"NMR"}, {"DAT", "NMP", "KOR", "STS", "STR", "PRM", "PCH", "PCH2"}});
    qARSV1->setParam(QStringLiteral("IND_"), QStringLiteral("DAT"));
    AddCalcField(*qARSV1, QStringLiteral("DAT_G"), ftString, 10);
    AddCalcField(*qARSV1, QStringLiteral("PER_G"), ftString, 15);
    AddCalcField(*qARSV1, QStringLiteral("PERK_G"), ftString, 15);
    // Fourteen characters hold the longest range PackRangeText builds from five-digit numbers: 1 +
    // 5 + 3 + 5.
    AddCalcField(*qARSV1, QStringLiteral("PCH_G"), ftString, 14);
    qARSV1->onCalcFields = [this](DataSet &ds) { qARSV1CalcFields(ds); };
    // A new report's correction number taken meanwhile (seen in the transaction that
    // writes the row) gives way to the next one.
    qARSV1->beforePost = [](DataSet &ds) {
        // Only new rows that have a period are checked; an edited report keeps its number.
        if (ds.state() != DataSet::Insert || ds.value(QStringLiteral("NMP")).isNull())
            return;
        const QVariant taken = zr_dm->db.selectValue(
            QStringLiteral("select 1 from ARSV1 where NMP = :NMP and KOR = :KOR"),
            {{QStringLiteral("NMP"), ds.value(QStringLiteral("NMP"))}, {QStringLiteral("KOR"), ds.value(QStringLiteral("KOR"))}});
        // A valid result means a row was found, so this KOR is in use for the period.
        if (taken.isValid())
            ds.setValue(QStringLiteral("KOR"), NextKor(ds.value(QStringLiteral("NMP")).toInt()));
    };
    RegisterReportDataSet(QStringLiteral("frxARSV1"), qARSV1);
}

TARSV1_dm::~TARSV1_dm()
{
    // The global pointer is cleared only if it still points to this object, so destroying an older
    // module does not detach a newer one.
    if (ARSV1_dm == this)
        ARSV1_dm = nullptr;
}

void TARSV1_dm::qARSV1CalcFields(DataSet &ds)
{
    auto s = [&ds](const char *f) { return ds.fieldByName(QLatin1String(f))->asString(); };
    const QVariant nmp = ds.value(QStringLiteral("NMP"));
    ds.setValue(QStringLiteral("DAT_G"), DateVarText(ds.value(QStringLiteral("DAT")), QStringLiteral("dd.mm.yyyy"), true));
    const QString perk = PeriodKorText(nmp, s("MS1"), s("MS2"), s("GOD"), ds.value(QStringLiteral("KOR")));
    ds.setValue(QStringLiteral("PERK_G"), perk);
    ds.setValue(QStringLiteral("PER_G"), nmp.isNull() ? QString()
                                                      : s("MS1").trimmed() + QLatin1Char('-') + s("MS2").trimmed() +
                                                            QLatin1Char(':') + s("GOD").trimmed());
    ds.setValue(QStringLiteral("PCH_G"), PackRangeText(s("STS"), ds.value(QStringLiteral("PCH")), ds.value(QStringLiteral("PCH2"))));
}

// Months 01 and 03, year 2014 and correction 2 give " 01-03:2014.002"; correction 0 leaves out the
// suffix, and a null period gives an empty text.
QString TARSV1_dm::PeriodKorText(const QVariant &nmp, const QString &ms1, const QString &ms2, const QString &god,
                                 const QVariant &kor)
{
    if (nmp.isNull())
        return {};
    QString s = QLatin1Char(' ') + ms1.trimmed() + QLatin1Char('-') + ms2.trimmed() + QLatin1Char(':') + god.trimmed();
    if (kor.toInt() != 0)
        s += QLatin1Char('.') + PadLeftVar(kor.toInt(), 3, QLatin1Char('0'));
    return s;
}

// For a row with STS "*", packs 12 and 15 give " 00012 - 00015", and a second number of 0 gives
// just " 00012". Any other status, or a first number of 0, gives an empty text.
QString TARSV1_dm::PackRangeText(const QString &sts, const QVariant &pch, const QVariant &pch2)
{
    if (sts != QLatin1String("*") || pch.toInt() == 0)
        return {};
    QString s = QLatin1Char(' ') + PadLeftVar(pch.toInt(), 5, QLatin1Char('0'));
    if (pch2.toInt() != 0)
        s += QStringLiteral(" - ") + PadLeftVar(pch2.toInt(), 5, QLatin1Char('0'));
    return s;
}

int TARSV1_dm::NextKor(int nmp)
{
    const QVariant max = zr_dm->db.selectValue(QStringLiteral("select max(KOR) from ARSV1 where NMP = :NMP"),
                                               {{QStringLiteral("NMP"), nmp}});
    // max() over no rows is null, so a period's first report gets 0; with 2 as the highest number
    // the next is 3.
    return max.isNull() ? 0 : max.toInt() + 1;
}

// Posts until the row is accepted, taking a fresh KOR after each clash on UNQ$ARSV1. Any other
// error is passed on at once, and so is the clash of the 21st try (attempt 20), which keeps the
// loop finite.
void TARSV1_dm::PostNewRow(DataSet &reg)
{
    for (int attempt = 0;; ++attempt) {
        try {
            reg.post();
            return;
        } catch (const DbError &e) {
            if (!e.violates(QStringLiteral("UNQ$ARSV1")) || attempt >= 20)
                throw;
            reg.setValue(QStringLiteral("KOR"), NextKor(reg.value(QStringLiteral("NMP")).toInt()));
        }
    }
}

QVariant TARSV1_dm::PreviousAccepted(int nmp, const QString &ind)
{
    return reportrows::PreviousAccepted(zr_dm->db, QStringLiteral("ARSV1"), nmp, ind);
}

int TARSV1_dm::ProposedPack(const QString &year, qint64 nmr)
{
    return packnumbers::Proposal(zr_dm->db, year, true, nmr);
}

const CorrectionScope &Rsv1Corrections()
{
    // Built on the first call and kept, so the returned reference stays valid. The constraint name
    // must match the one PostNewRow tests for.
    static const CorrectionScope s{QStringLiteral("ARSV1"), QStringLiteral("UNQ$ARSV1"), {}};
    return s;
}
