/*
 * Sets up the register data set of the calculations and fills its display fields. The constructor
 * gives the data set its select, refresh and table definitions, adds the calculated fields and
 * only then connects the handler that fills them for a row. Year reads the current register row,
 * so its answer follows the register's position. RsvCorrections describes how correction numbers
 * are kept unique.
 */
#include "rsv/arsv_dm.h"

#include "core/zr_dm.h"
#include "core/zrfuncs.h"
#include "platform/db/dataset.h"

// The module window deletes and re-creates this object, so a pointer to it or its data set must
// not be kept across that.
TARSV_dm *ARSV_dm = nullptr;

TARSV_dm::TARSV_dm(QObject *owner) : TBase_dm(owner)
{
    qARSV = new DataSet(zr_dm->db, this);
    qARSV->setObjectName(QStringLiteral("qARSV"));
    qARSV->setSelectSql(QStringLiteral("select * from ARSV_SEL(:IND_)"));
    qARSV->setRefreshSql(QStringLiteral("select * from ARSV_REF(:NMR)"));
    // NMR is the key; GOD, MS1 and MS2 are read by the calculated fields but are not in this list,
    // because they belong to the period.
    qARSV->setTable({"ARSV", {"NMR"}, {"DAT", "NMP", "OKTMO", "KOR", "STS", "STR", "FNM1", "FNM2", "FNM3", "PRM"}});
    AddCalcField(*qARSV, QStringLiteral("DAT_G"), ftString, 15);
    AddCalcField(*qARSV, QStringLiteral("KOR_G"), ftString, 3);
    AddCalcField(*qARSV, QStringLiteral("PER_G"), ftString, 15);
    AddCalcField(*qARSV, QStringLiteral("FNM1_G"), ftString, 11);
    AddCalcField(*qARSV, QStringLiteral("FNM2_G"), ftString, 41);
    AddCalcField(*qARSV, QStringLiteral("FNM3_G"), ftString, 37);
    qARSV->onCalcFields = [this](DataSet &ds) { qARSVCalcFields(ds); };
}

TARSV_dm::~TARSV_dm() = default;

QString TARSV_dm::PeriodText(const QString &ms1, const QString &ms2, const QString &god, int kor)
{
    QString s = QLatin1Char(' ') + ms1.trimmed() + QLatin1Char('-') + ms2.trimmed() + QLatin1Char(':') + god.trimmed();
    // Correction 1 of the first quarter of 2017 gives " 01-03:2017.001"; correction 0 adds
    // nothing.
    if (kor != 0)
        s += QLatin1Char('.') + PadLeftVar(kor, 3, QLatin1Char('0'));
    return s;
}

QString TARSV_dm::Year() const
{
    if (!qARSV->isActive() || qARSV->isEmpty())
        return {};
    return qARSV->fieldByName(QStringLiteral("GOD"))->asString();
}

void TARSV_dm::qARSVCalcFields(DataSet &ds)
{
    auto text = [&ds](const char *f) { return ds.fieldByName(QLatin1String(f))->asString(); };
    const int kor = ds.fieldByName(QStringLiteral("KOR"))->asInteger();
    ds.setValue(QStringLiteral("DAT_G"), DateVarText(ds.value(QStringLiteral("DAT")), QStringLiteral("dd.mm.yyyy"), true));
    ds.setValue(QStringLiteral("KOR_G"), PadLeftVar(kor, 3, QLatin1Char('0')));
    ds.setValue(QStringLiteral("PER_G"), PeriodText(text("MS1"), text("MS2"), text("GOD"), kor));
    // The file names are shown only while STS is "*"; with any other status the three display
    // fields are emptied, whatever the row still holds.
    const bool formed = text("STS") == QLatin1String("*");
    ds.setValue(QStringLiteral("FNM1_G"), formed ? QLatin1Char(' ') + text("FNM1") : QString());
    ds.setValue(QStringLiteral("FNM2_G"), formed ? QLatin1Char(' ') + text("FNM2") : QString());
    ds.setValue(QStringLiteral("FNM3_G"), formed ? QLatin1Char(' ') + text("FNM3") : QString());
}

const CorrectionScope &RsvCorrections()
{
    static const CorrectionScope s{QStringLiteral("ARSV"), QStringLiteral("UNQ$ARSV"),
                                   {{QStringLiteral("OKTMO"), QStringLiteral("ОКТМО")}}};
    return s;
}
