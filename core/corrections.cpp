#include "core/corrections.h"

#include "core/dbrefusal.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/dberror.h"

#include <QThread>
#include <QWidget>

namespace corrections {

namespace {

// The scope's condition over the register and its values from `reg`. The table and
// column names are the program's own; the values are bound.
QString scopeWhere(const CorrectionScope &s, const DataSet &reg, QVariantMap &params)
{
    QString where = QStringLiteral("NMP = :NMP");
    params.insert(QStringLiteral("NMP"), reg.value(QStringLiteral("NMP")));
    for (const auto &[column, caption] : s.columns) {
        where += QStringLiteral(" and coalesce(%1, '') = :%1").arg(column);
        params.insert(column, reg.value(column).toString());
    }
    where += QStringLiteral(" and NMR <> :NMR");
    params.insert(QStringLiteral("NMR"), reg.value(QStringLiteral("NMR")).isNull() ? QVariant(0) : reg.value(QStringLiteral("NMR")));
    return where;
}

QString correctionText(int kor) { return QStringLiteral("%1").arg(kor, 3, 10, QLatin1Char('0')); }

} // namespace

int Next(Database &db, const CorrectionScope &s, const DataSet &reg)
{
    QVariantMap params;
    const QString where = scopeWhere(s, reg, params);
    const QVariant max = db.selectValue(QStringLiteral("select max(KOR) from %1 where %2").arg(s.table, where), params);
    return max.isNull() || !max.isValid() ? 0 : max.toInt() + 1;
}

bool IsTaken(const std::exception &e, const CorrectionScope &s)
{
    const auto *db = dynamic_cast<const DbError *>(&e);
    return db && (IsDuplicateOf(*db, s.constraint) || db->hasCode(FbCode::LockConflict) || db->hasCode(FbCode::Deadlock));
}

void WriteWithFreshNumber(const CorrectionScope &s, const std::function<void()> &write)
{
    // Another workstation's transaction holding the number ends within moments: its
    // number is then seen and the next one taken.
    for (int attempt = 0;; ++attempt) {
        try {
            write();
            return;
        } catch (const std::exception &e) {
            if (!IsTaken(e, s) || attempt >= 100)
                throw;
            QThread::msleep(20);
        }
    }
}

QString TakenText(Database &db, const CorrectionScope &s, const DataSet &reg)
{
    QString period = reg.value(QStringLiteral("MS1")).toString().trimmed() + QLatin1Char('-') +
                     reg.value(QStringLiteral("MS2")).toString().trimmed() + QLatin1Char(':') +
                     reg.value(QStringLiteral("GOD")).toString().trimmed();
    if (reg.value(QStringLiteral("GOD")).toString().trimmed().isEmpty())
        period = reg.value(QStringLiteral("NMP")).toString();
    QStringList scope{QStringLiteral("за ") + period};
    for (const auto &[column, caption] : s.columns) {
        const QString v = reg.value(column).toString().trimmed();
        scope << caption + QLatin1Char(' ') + (v.isEmpty() ? QStringLiteral("(пусто)") : v);
    }
    return QStringLiteral("Повтор: отчет %1 с номером корректировки %2 уже есть.\n"
                          "Укажите в поле «корр» свободный номер: %3")
        .arg(scope.join(QStringLiteral(", ")), correctionText(reg.value(QStringLiteral("KOR")).toInt()),
             correctionText(Next(db, s, reg)));
}

bool SayTaken(const std::exception &e, const CorrectionScope &s, const DataSet &reg, QWidget *kor)
{
    // A row locked by another user is said as what it is (SayDbFailure), not as a repeat.
    if (!IsDuplicateRefusal(e, s.constraint))
        return false;
    QString text;
    try {
        text = TakenText(zr_dm->db, s, reg);
    } catch (const std::exception &) {
        // The free number could not be read: the refusal is said without it.
        text = QStringLiteral("Повтор: номер корректировки %1 уже есть.\nУкажите в поле «корр» другой номер")
                   .arg(correctionText(reg.value(QStringLiteral("KOR")).toInt()));
    }
    ShowError(text);
    if (kor)
        kor->setFocus();
    return true;
}

} // namespace corrections
