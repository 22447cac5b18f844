#include "core/packnumbers.h"

#include "core/zr_dm.h"

QString PackNumberTooHigh()
{
    return QStringLiteral("Номер пачки больше %1").arg(LastPackNumber);
}

PackNumberRefused::PackNumberRefused() : std::runtime_error(PackNumberTooHigh().toStdString()) {}

void CheckLastPackNumber(int last)
{
    if (last > LastPackNumber)
        throw PackNumberRefused();
}

QString NotFormedText(const std::exception &e)
{
    const QString reason = dynamic_cast<const PackNumberRefused *>(&e) ? PackNumberTooHigh() : Tzr_dm::RaisedReason(e);
    return QStringLiteral("Отчет не сформирован") + (reason.isEmpty() ? QString() : QLatin1Char('\n') + reason);
}
