/*
 * Offers the server's clock to report templates as a registered query; the first instance built
 * becomes `pp_dm`, and only that instance's destruction clears it.
 */
#include "core/pp_dm.h"

Tpp_dm *pp_dm = nullptr;

Tpp_dm::Tpp_dm(Database &db, QObject *owner) : TBase_dm(owner), qCurrentTime(db, this)
{
    setObjectName(QStringLiteral("pp_dm"));
    qCurrentTime.setObjectName(QStringLiteral("qCurrentTime"));
    qCurrentTime.setSelectSql(QStringLiteral("select current_timestamp as CURRENTTIME\nfrom RDB$DATABASE"));
    RegisterReportDataSet(ReportDatasetName(), &qCurrentTime);
    if (!pp_dm)
        pp_dm = this;
}

Tpp_dm::~Tpp_dm()
{
    if (pp_dm == this)
        pp_dm = nullptr;
}
