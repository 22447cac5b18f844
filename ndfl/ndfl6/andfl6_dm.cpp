/*
 * Builds the register dataset on the shared connection and fills its display fields. The select,
 * refresh and table settings are made once in the constructor; after that the dataset calls back
 * into qANDFL6CalcFields, which turns a row's date, period, correction number and file names into
 * grid text. PeriodText is static and works on plain strings, so it needs no open row.
 */
#include "ndfl/ndfl6/andfl6_dm.h"

#include "core/zr_dm.h"
#include "core/zrfuncs.h"
#include "platform/db/dataset.h"

TANDFL6_dm *ANDFL6_dm = nullptr;

TANDFL6_dm::TANDFL6_dm(QObject *owner) : TBase_dm(owner)
{
    qANDFL6 = new DataSet(zr_dm->db, this);
    qANDFL6->setObjectName(QStringLiteral("qANDFL6"));
    qANDFL6->setSelectSql(QStringLiteral("select * from ANDFL6_SEL(:IND_)"));
    qANDFL6->setRefreshSql(QStringLiteral("select * from ANDFL6_REF(:NMR)"));
    qANDFL6->setTable({"ANDFL6", {"NMR"},
                       {"DAT", "NMP", "OKTMO", "KOR", "STS", "STR", "FNM1", "FNM2", "FNM3", "PRM"}});
    AddCalcField(*qANDFL6, QStringLiteral("DAT_G"), ftString, 15);
    AddCalcField(*qANDFL6, QStringLiteral("KOR_G"), ftString, 3);
    // Fifteen characters just hold a corrected period: " 01-03:2017.002" is 11 for the period and
    // 4 for the correction.
    AddCalcField(*qANDFL6, QStringLiteral("PER_G"), ftString, 15);
    AddCalcField(*qANDFL6, QStringLiteral("FNM1_G"), ftString, 9);
    AddCalcField(*qANDFL6, QStringLiteral("FNM2_G"), ftString, 41);
    AddCalcField(*qANDFL6, QStringLiteral("FNM3_G"), ftString, 37);
    qANDFL6->onCalcFields = [this](DataSet &ds) { qANDFL6CalcFields(ds); };
}

TANDFL6_dm::~TANDFL6_dm() = default;

QString TANDFL6_dm::PeriodText(const QString &ms1, const QString &ms2, const QString &god, int kor)
{
    QString s = QLatin1Char(' ') + ms1.trimmed() + QLatin1Char('-') + ms2.trimmed() + QLatin1Char(':') + god.trimmed();
    // Correction 2 adds ".002" and 0 adds nothing. Three is a minimum width, so 1000 would come
    // out with four digits.
    if (kor != 0)
        s += QLatin1Char('.') + QStringLiteral("%1").arg(kor, 3, 10, QLatin1Char('0'));
    return s;
}

void TANDFL6_dm::qANDFL6CalcFields(DataSet &ds)
{
    auto text = [&ds](const char *f) { return ds.fieldByName(QLatin1String(f))->asString(); };
    const int kor = ds.value(QStringLiteral("KOR")).toInt();
    ds.setValue(QStringLiteral("DAT_G"), DateVarText(ds.value(QStringLiteral("DAT")), QStringLiteral("dd.mm.yyyy"), true));
    ds.setValue(QStringLiteral("KOR_G"), QStringLiteral("%1").arg(kor, 3, 10, QLatin1Char('0')));
    ds.setValue(QStringLiteral("PER_G"), PeriodText(text("MS1"), text("MS2"), text("GOD"), kor));
    // File names are shown once the report is formed; in other states the three fields are blank
    // even if the row holds names.
    const bool formed = text("STS") == QLatin1String("*");
    ds.setValue(QStringLiteral("FNM1_G"), formed ? QLatin1Char(' ') + text("FNM1") : QString());
    ds.setValue(QStringLiteral("FNM2_G"), formed ? QLatin1Char(' ') + text("FNM2") : QString());
    ds.setValue(QStringLiteral("FNM3_G"), formed ? QLatin1Char(' ') + text("FNM3") : QString());
}

const CorrectionScope &Ndfl6Corrections()
{
    static const CorrectionScope s{QStringLiteral("ANDFL6"), QStringLiteral("UNQ$ANDFL6"),
                                   {{QStringLiteral("OKTMO"), QStringLiteral("ОКТМО")}}};
    return s;
}
