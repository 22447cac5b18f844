/*
 * Prepares and previews the printed forms: ReportName decides which dataset, if any, is counted
 * for CNT_, so PrintNdfl2Template sets it before exec(). The 2011 and 2014 lists share one
 * dataset; a name outside the three leaves CNT_ unset.
 */
#include "ndfl/ndfl2/a10ndfl2_pp.h"

#include "ndfl/ndfl2/a10ndfl2_dm.h"
#include "platform/db/dataset.h"

TA10NDFL2_pp::TA10NDFL2_pp(QWidget *owner) : Tzr_pp(owner)
{
    setObjectName(QStringLiteral("A10NDFL2_pp"));
}

void TA10NDFL2_pp::SetupReport()
{
    ::DataSet *counted = nullptr;
    if (ReportName == QLatin1String("p_a10ndfl2r"))
        counted = A10NDFL2_dm->qP_A10NDFL2R;
    else if (ReportName == QLatin1String("p_a11ndfl2r") || ReportName == QLatin1String("p_a14ndfl2r"))
        counted = A10NDFL2_dm->qP_A11NDFL2R;
    if (counted)
        Script->set(QStringLiteral("CNT_"), TA10NDFL2_dm::CountRows(*counted));
}

void PrintNdfl2Template(QWidget *owner, const QString &name)
{
    TA10NDFL2_pp pp(owner);
    pp.ReportName = name;
    pp.exec();
}
