/*
 * Takes the lock on a register's numbering scope and puts into words which certificate numbers two
 * persons hold. TakeScope works inside the caller's open transaction and must come before numbers
 * are given, since the lock is what keeps another user out of the same scope. SharedNumbers reads
 * pairs of holders from the database, and CarriedTwice narrows them to pairs inside one register
 * and writes a refusal for each. WaitMs is the one piece of shared state: it bounds the retries in
 * TakeScope.
 */
#include "ndfl/ndfl2/ndfl2numbers.h"

#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"

#include <QElapsedTimer>
#include <QThread>

namespace ndfl2numbers {

int WaitMs = 10000;

void TakeScope(Database &db, qint64 nmr)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        try {
            // A savepoint for each attempt: a refused one is undone alone, and what the caller has
            // already written in the transaction stands.
            SavepointScope part(db);
            db.execute(QStringLiteral("execute procedure A10NDFL2_SCOPE_LOCK(:N)"), {{QStringLiteral("N"), nmr}});
            part.release();
            return;
        } catch (const DbError &e) {
            // The row is being written by another transaction (or both made it at once):
            // once that one ends, the scope is free.
            const bool held = e.hasCode(FbCode::LockConflict) || e.hasCode(FbCode::Deadlock)
                              || e.hasCode(FbCode::UpdateConflict) || e.hasCode(FbCode::UniqueKeyViolation)
                              || e.hasCode(FbCode::NoDup);
            if (!held)
                throw;
            // The time is looked at only after a refused attempt, so even a WaitMs of 0 gives one
            // try.
            if (waited.elapsed() >= WaitMs) {
                QString scope;
                Query r(db, QStringLiteral("select NMP, OKATO from ANDFL2 where NMR = :N"));
                r.setParam(QStringLiteral("N"), nmr);
                r.open();
                if (r.next()) {
                    // The thousands of NMP are the year counted from 2000: 17004 gives 17, shown
                    // as 2017. Years before 2013 name the territory by ОКАТО, later ones by ОКТМО.
                    // If the register's row is not found, the message goes out without its scope.
                    const int y = r.value(0).toInt() / 1000;
                    scope = QStringLiteral("%1 года, %2 %3")
                                .arg(y + 2000)
                                .arg(y < 13 ? QStringLiteral("ОКАТО") : QStringLiteral("ОКТМО"),
                                     r.value(1).toString().trimmed());
                }
                throw Ndfl2NumbersBusy(
                    QStringLiteral("Номера справок 2-НДФЛ %1 сейчас дает другой пользователь (формирует или "
                                   "загружает реестр того же года и территории); ничего не записано. Повторите "
                                   "команду, когда он закончит")
                        .arg(scope));
            }
            // With the default wait of 10000 ms this pause allows at most about 200 attempts.
            QThread::msleep(50);
        }
    }
}

QString RegisterText(int dok, int kor, const QDate &dat)
{
    const QString date = dat.isValid() ? dat.toString(QStringLiteral("dd.MM.yyyy")) : QStringLiteral("  .  .    ");
    const QString correction = QStringLiteral("%1").arg(kor, 2, 10, QLatin1Char('0'));
    // Register number 0 marks a received file, which has no number of its own to show.
    if (dok == 0)
        return QStringLiteral("полученный файл от %1, корр %2").arg(date, correction);
    return QStringLiteral("реестр %1 от %2, корр %3").arg(dok, 3, 10, QLatin1Char('0')).arg(date, correction);
}

QString Holder::name() const
{
    QStringList parts;
    // Blank parts are left out, so a person without a patronymic gets no trailing space.
    for (const QString &p : {fm, im, ot})
        if (!p.trimmed().isEmpty())
            parts << p.trimmed();
    return parts.join(QLatin1Char(' '));
}

QList<SharedNumber> SharedNumbers(Database &db, qint64 nmr)
{
    QList<SharedNumber> out;
    Query q(db, QStringLiteral("select SPN, NMR, DOK, KOR, DAT, INS, FM, IM, OT, NMR2, DOK2, KOR2, DAT2, INS2, FM2, IM2, "
                               "OT2 from A10NDFL2_SPN_DUP(:N)"));
    q.setParam(QStringLiteral("N"), nmr);
    q.open();
    while (q.next()) {
        SharedNumber s;
        s.spn = q.value(0).toInt();
        // A holder takes eight columns in the order of the select: the first 1 to 8, the second 9
        // to 16. A column added to the query moves these offsets.
        for (auto [h, at] : {std::pair{&s.first, 1}, std::pair{&s.second, 9}}) {
            h->nmr = q.value(at).toLongLong();
            h->dok = q.value(at + 1).toInt();
            h->kor = q.value(at + 2).toInt();
            h->dat = q.value(at + 3).toDate();
            h->ins = q.value(at + 4).toLongLong();
            h->fm = q.value(at + 5).toString();
            h->im = q.value(at + 6).toString();
            h->ot = q.value(at + 7).toString();
        }
        out << s;
    }
    return out;
}

TRefusals CarriedTwice(Database &db, qint64 nmr)
{
    TRefusals out;
    // A pair inside the register can come in both orders. For employees 5 and 9 the row (5, 9) is
    // kept and (9, 5) skipped; a second holder in another register is passed over.
    for (const SharedNumber &s : SharedNumbers(db, nmr)) {
        // Each pair of the register once.
        if (s.second.nmr != nmr || s.second.ins < s.first.ins)
            continue;
        // Both names go into one arg call, so a "%" sequence inside the first cannot be taken for
        // the place of the second.
        out << QStringLiteral("НомСпр %1: один номер у двух работников реестра — %2 и %3 (номер дан обоим раньше, "
                              "в полученном файле или прежней версией программы); справки с одним номером в одном "
                              "файле ИФНС не примет: уберите из реестра справку одного из них (Del на его строке в "
                              "окне реестра) и подайте ее в другом реестре")
                   .arg(s.spn)
                   .arg(s.first.name(), s.second.name());
    }
    return out;
}

} // namespace ndfl2numbers
