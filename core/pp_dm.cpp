#include "core/pp_dm.h"

#include "platform/report/report.h"

Tpp_dm *pp_dm = nullptr;

Tpp_dm::Tpp_dm(Database &db, QObject *owner) : QObject(owner), qCurrentTime(db, this)
{
    setObjectName(QStringLiteral("pp_dm"));
    qCurrentTime.setObjectName(QStringLiteral("qCurrentTime"));
    qCurrentTime.setSelectSql(QStringLiteral("select current_timestamp as CURRENTTIME\nfrom RDB$DATABASE"));
    report::registerDataset(ReportDatasetName(), &qCurrentTime);
    if (!pp_dm)
        pp_dm = this;
}

Tpp_dm::~Tpp_dm()
{
    if (report::registeredDataset(ReportDatasetName()) == &qCurrentTime)
        report::unregisterDataset(ReportDatasetName());
    if (pp_dm == this)
        pp_dm = nullptr;
}
