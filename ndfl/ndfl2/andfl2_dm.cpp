/*
 * Sets up the dataset of 2-NDFL registers and derives the texts its rows are shown with. The
 * constructor gives the set its SQL, table columns and calculated fields, then hooks the handler
 * that fills those fields from the row's stored values. Year() reads the same current row, so its
 * answer follows the cursor that Ndfl2Register() shares with other code.
 */
#include "ndfl/ndfl2/andfl2_dm.h"

#include "core/zr_dm.h"
#include "core/zrfuncs.h"
#include "platform/db/dataset.h"

// The constructor does not assign this pointer; it has to be set before Ndfl2Register(), which
// dereferences it.
TANDFL2_dm *ANDFL2_dm = nullptr;

TANDFL2_dm::TANDFL2_dm(QObject *owner) : TBase_dm(owner)
{
    qANDFL2 = new DataSet(zr_dm->db, this);
    qANDFL2->setObjectName(QStringLiteral("qANDFL2"));
    qANDFL2->setSelectSql(QStringLiteral("select * from ANDFL2_SEL(:IND_)"));
    qANDFL2->setRefreshSql(QStringLiteral("select * from ANDFL2_REF(:NMR)"));
    // MS1, MS2 and GOD, read by the calculated fields, are not among these columns, so both
    // selects have to return them.
    qANDFL2->setTable({"ANDFL2", {"NMR"},
                       {"DAT", "DOK", "NMP", "KOR", "OKATO", "SPP", "STS", "STR", "PRM", "FNM1", "FNM2", "FNM3"}});
    AddCalcField(*qANDFL2, QStringLiteral("KOR_G"), ftString, 2);
    AddCalcField(*qANDFL2, QStringLiteral("PER_G"), ftString, 15);
    AddCalcField(*qANDFL2, QStringLiteral("DAT_G"), ftString, 10);
    AddCalcField(*qANDFL2, QStringLiteral("DOK_G"), ftString, 15);
    // The widths of these three count the blank put before each part: "NO_NDFL2" is 8 characters
    // and fills 9.
    AddCalcField(*qANDFL2, QStringLiteral("FNM1_G"), ftString, 9);
    AddCalcField(*qANDFL2, QStringLiteral("FNM2_G"), ftString, 41);
    AddCalcField(*qANDFL2, QStringLiteral("FNM3_G"), ftString, 37);
    AddCalcField(*qANDFL2, QStringLiteral("FNM_G"), ftString, 150);
    qANDFL2->onCalcFields = [this](DataSet &ds) { qANDFL2CalcFields(ds); };
    RegisterReportDataSet(QStringLiteral("frxANDFL2"), qANDFL2);
}

TANDFL2_dm::~TANDFL2_dm() = default;

int TANDFL2_dm::Year() const
{
    // A first row still being inserted leaves the set empty but editing, and its NMP already
    // counts.
    if (!qANDFL2->isActive() || (qANDFL2->isEmpty() && !qANDFL2->isEditing()))
        return 0;
    const int nmp = qANDFL2->value(QStringLiteral("NMP")).toInt();
    // The thousands of NMP are the year from 2000: 23004 / 1000 = 23 gives 2023. A null NMP reads
    // as 0 and gives 0.
    return nmp > 0 ? nmp / 1000 + 2000 : 0;
}

void TANDFL2_dm::qANDFL2CalcFields(DataSet &ds)
{
    auto text = [&ds](const char *f) { return ds.fieldByName(QLatin1String(f))->asString(); };
    const int kor = ds.value(QStringLiteral("KOR")).toInt();
    const QString korText = QStringLiteral("%1").arg(kor, 2, 10, QLatin1Char('0'));
    ds.setValue(QStringLiteral("KOR_G"), korText);
    QString per = QLatin1Char(' ') + text("MS1").trimmed() + QLatin1Char('-') + text("MS2").trimmed() + QLatin1Char(':')
                  + text("GOD").trimmed();
    // Correction 1 adds ".01" after the year; an original, KOR 0, gets no suffix.
    if (kor != 0)
        per += QLatin1Char('.') + korText;
    ds.setValue(QStringLiteral("PER_G"), per);
    const QVariant dat = ds.value(QStringLiteral("DAT"));
    ds.setValue(QStringLiteral("DAT_G"), DateVarText(dat, QStringLiteral("dd.mm.yyyy"), true));
    // A loaded register has no number of its own (0): its date stands alone, not
    // followed by a comma and a number it does not have.
    const QVariant dok = ds.value(QStringLiteral("DOK"));
    ds.setValue(QStringLiteral("DOK_G"),
                QLatin1Char(' ') + (dok.toInt() == 0 ? DateVarText(dat, QStringLiteral("dd.mm.yyyy"), true)
                                                     : DateNumberText(dat, dok, 3, QStringLiteral("dd.mm.yyyy"))));
    // Without the "*" status all four file name texts stay empty, whatever FNM1 to FNM3 hold.
    const bool formed = text("STS") == QLatin1String("*");
    ds.setValue(QStringLiteral("FNM1_G"), formed ? QLatin1Char(' ') + text("FNM1") : QString());
    ds.setValue(QStringLiteral("FNM2_G"), formed ? QLatin1Char(' ') + text("FNM2") : QString());
    ds.setValue(QStringLiteral("FNM3_G"), formed ? QLatin1Char(' ') + text("FNM3") : QString());
    ds.setValue(QStringLiteral("FNM_G"), formed ? text("FNM1") + QLatin1Char('_') + text("FNM2") + QLatin1Char('_')
                                                      + text("FNM3") + QStringLiteral(".xml")
                                                : QString());
}
