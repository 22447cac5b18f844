/*
 * Provides the register query of SZV-M reports, with display texts calculated for its rows, and
 * registers it for printing as frxASZVM. The calculation handler takes the month's short name from
 * the month list and the form type from a fixed choice, and fills the file name fields only for
 * formed reports. The global ASZVM_dm starts null and must be set before SzvmRegister or any
 * window of the family uses it.
 */
#include "ndfl/szvm/aszvm_dm.h"

#include "core/zr_dm.h"
#include "core/zrfuncs.h"
#include "ndfl/szvm/a16szvm_v_per.h"
#include "platform/db/dataset.h"

TASZVM_dm *ASZVM_dm = nullptr;

TASZVM_dm::TASZVM_dm(QObject *owner) : TBase_dm(owner)
{
    qASZVM = new DataSet(zr_dm->db, this);
    qASZVM->setObjectName(QStringLiteral("qASZVM"));
    qASZVM->setSelectSql(QStringLiteral("select * from ASZVM_SEL(:IND_)"));
    qASZVM->setRefreshSql(QStringLiteral("select * from ASZVM_REF(:NMR)"));
    // NMR is the key that the refresh query also takes. The calculated fields added below are left
    // out of this list, because the handler fills them from the listed columns.
    qASZVM->setTable({"ASZVM", {"NMR"},
                      {"DAT", "GOD", "PER", "SVE", "STS", "STR", "PRM", "FNM1", "FNM2", "GUID", "TIM"}});
    AddCalcField(*qASZVM, QStringLiteral("DAT_G"), ftString, 15);
    AddCalcField(*qASZVM, QStringLiteral("PER_G"), ftString, 20);
    AddCalcField(*qASZVM, QStringLiteral("SVE_G"), ftString, 5);
    AddCalcField(*qASZVM, QStringLiteral("FNM1_G"), ftString, 4);
    AddCalcField(*qASZVM, QStringLiteral("FNM2_G"), ftString, 37);
    AddCalcField(*qASZVM, QStringLiteral("GUID_G"), ftString, 37);
    AddCalcField(*qASZVM, QStringLiteral("FNM"), ftString, 90);
    qASZVM->onCalcFields = [this](DataSet &ds) { qASZVMCalcFields(ds); };
    RegisterReportDataSet(QStringLiteral("frxASZVM"), qASZVM);
}

TASZVM_dm::~TASZVM_dm() = default;

QString TASZVM_dm::PeriodText(const QString &per, const QString &god)
{
    // No owner is needed, as FindByPer deletes the table it builds. An empty or unknown PER gives
    // null, and the text then holds the year alone.
    const std::unique_ptr<TA16SZVM_V_PER> m = TA16SZVM_V_PER::FindByPer(nullptr, per);
    if (!m)
        return god + QLatin1Char(' ');
    return QLatin1Char(' ') + m->NAMS + QStringLiteral(" : ") + god + QLatin1Char(' ');
}

QString TASZVM_dm::FormTypeText(const QString &sve)
{
    // The codes are compared as exact text, so "1" gives a name while "01" or an empty value falls
    // through to the empty result.
    if (sve == QLatin1String("1"))
        return QStringLiteral("ИСХД");
    if (sve == QLatin1String("2"))
        return QStringLiteral("ДОП");
    if (sve == QLatin1String("3"))
        return QStringLiteral("ОТМН");
    return {};
}

void TASZVM_dm::qASZVMCalcFields(DataSet &ds)
{
    ds.setValue(QStringLiteral("DAT_G"), DateVarText(ds.value(QStringLiteral("DAT")), QStringLiteral("dd.mm.yyyy"), true));
    ds.setValue(QStringLiteral("PER_G"), PeriodText(ds.fieldByName(QStringLiteral("PER"))->asString(),
                                                    ds.fieldByName(QStringLiteral("GOD"))->asString()));
    ds.setValue(QStringLiteral("SVE_G"), FormTypeText(ds.fieldByName(QStringLiteral("SVE"))->asString()));
    // Unless STS is exactly "*", the four file name fields stay empty, even if FNM1, FNM2 or GUID
    // already hold values.
    const bool formed = ds.fieldByName(QStringLiteral("STS"))->asString() == QLatin1String("*");
    const QString fnm1 = ds.fieldByName(QStringLiteral("FNM1"))->asString();
    const QString fnm2 = ds.fieldByName(QStringLiteral("FNM2"))->asString();
    const QString guid = ds.fieldByName(QStringLiteral("GUID"))->asString();
    ds.setValue(QStringLiteral("FNM1_G"), formed ? QLatin1Char(' ') + fnm1 : QString());
    ds.setValue(QStringLiteral("FNM2_G"), formed ? QLatin1Char(' ') + fnm2 : QString());
    ds.setValue(QStringLiteral("GUID_G"), formed ? QLatin1Char(' ') + guid : QString());
    // The parts are joined without the leading blank that the _G fields carry: "A", "B" and "C"
    // give "A_B_C". An empty part still leaves its underscore, so an empty FNM2 gives "A__C".
    ds.setValue(QStringLiteral("FNM"), formed ? fnm1 + QLatin1Char('_') + fnm2 + QLatin1Char('_') + guid : QString());
}
