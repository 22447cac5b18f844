#include "personified/adv62/a10adv62_form.h"

#include "personified/avertan_form.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

namespace adv62 {

bool HasRecords(Database &db, qint64 nmr)
{
    Query q(db, QStringLiteral("select first 1 NMB from A10ADV62B where NMR = :NMR_"));
    q.setParam(QStringLiteral("NMR_"), nmr);
    q.open();
    return q.next();
}

int FormReport(Database &db, qint64 nmr, int pch1)
{
    WriteScope scope(db);
    Query cre(db, QStringLiteral("execute procedure A10ADV62D_CRE(:NMR_, :PCH1_)"));
    cre.setParam(QStringLiteral("NMR_"), nmr);
    cre.setParam(QStringLiteral("PCH1_"), pch1 + 1);
    cre.execute();
    const QVariant last = cre.value(0);
    const int pch2 = last.isNull() ? pch1 : last.toInt();
    avertan::MarkFormed(db, nmr, pch1, pch2);
    scope.commit();
    return pch2;
}

void UnformReport(Database &db, qint64 nmr)
{
    // The records leave their batches before the batches go: deleted first, each batch
    // would set its records' NMD null one by one through the key's cascade, and the
    // records were then written a second time (a 100,000-record report took three to four times
    // as long to unform).
    avertan::UnformReport(db, nmr, {"update A10ADV62B set NMD = null, NZL = null where NMR = :NMR",
                                    "delete from A10ADV62D where NMR = :NMR",
                                    "update A10ADV62 set KP1 = 0, KP2 = 0 where NMR = :NMR"});
}

} // namespace adv62
