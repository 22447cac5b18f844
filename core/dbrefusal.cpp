/*
 * Sorts a caught exception into a duplicate, a protected row or another failure, and shows the
 * matching message. The save and delete reporters ask a predicate first and pass whatever it
 * rejects to SayDbFailure, which goes through zr_dm when that module exists and uses the plain
 * texts when it does not.
 */
#include "core/dbrefusal.h"

#include "core/dberrortext.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "platform/db/dberror.h"

bool IsDuplicateRefusal(const std::exception &e, const QString &constraint)
{
    const auto *db = dynamic_cast<const DbError *>(&e);
    return db && IsDuplicateOf(*db, constraint);
}

bool IsProtectedRowRefusal(const std::exception &e)
{
    // Other rows refer to it, or a rule of the database's own code keeps it.
    const auto *db = dynamic_cast<const DbError *>(&e);
    return db && (db->hasCode(FbCode::ForeignKey) || db->hasCode(FbCode::Except));
}

QString DbFailureText(const std::exception &e)
{
    return zr_dm ? zr_dm->ErrorMessage(e) : DbErrorMessage(e);
}

QString DbFailureLine(const std::exception &e)
{
    // "Cause:" with further lines under it becomes "Cause", since the colon only introduced the
    // lines cut off here.
    QString line = DbFailureText(e).section(QLatin1Char('\n'), 0, 0).trimmed();
    if (line.endsWith(QLatin1Char(':')))
        line.chop(1);
    return line;
}

void SayDbFailure(const std::exception &e, const QString &more)
{
    if (zr_dm && more.isEmpty()) {
        zr_dm->ShowDbError(nullptr, e);
        return;
    }
    // When this returns true nothing more is shown, so the loss is said once and `more` is dropped
    // with it.
    if (zr_dm && zr_dm->LostConnectionSaid(e))
        return;
    ShowError(more.isEmpty() ? DbFailureText(e) : DbFailureText(e) + QLatin1Char('\n') + more,
              DbEngineLinesForLog(e) ? &e : nullptr);
}

bool SaySaveRefusal(const std::exception &e, const QString &constraint, const std::function<void()> &sayDuplicate)
{
    if (!IsDuplicateRefusal(e, constraint)) {
        SayDbFailure(e);
        return false;
    }
    if (sayDuplicate)
        sayDuplicate();
    else
        ShowError(QStringLiteral("Повтор"));
    return true;
}

void SayDeleteRefusal(const std::exception &e, const std::function<void()> &sayProtected)
{
    if (!IsProtectedRowRefusal(e))
        SayDbFailure(e);
    else if (sayProtected)
        sayProtected();
    else
        ShowError(QStringLiteral("Запрет"));
}
