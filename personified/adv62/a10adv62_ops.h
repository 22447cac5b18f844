#pragma once
// The commands of the records window that write many rows of a report period:
// the fill from the records the Fund has accepted, the distribution of the paid
// contributions, the additional amounts and the address flag. Each runs in one
// write transaction: it commits whole or, when anything fails, leaves the period
// as it was and rethrows.
#include <QString>
#include <QVariant>

class Database;

namespace adv62 {

// Replaces the records of period `nmp` of report `nmr` by corrections of the
// records accepted for it: a record whose four amounts are all 0 becomes a
// cancelling one ("1"), any other a corrective one ("2") with the accepted
// amounts; the accepted record's periods of work are copied under new keys, each
// "ДопСвед" row linked to the copy of its own main row. Returns the records made.
int FillFromAccepted(Database &db, const QVariant &nmr, const QVariant &nmp);

// Divides STU and NKU of the period row over the records of the period (see
// DistributePayment): every record of the period first loses its payments, then
// each row of the reporting statement that is due something gets its share,
// on its record or on a new one (initial in the report's own period `ownNmp`,
// else corrective). Returns the records written.
int DistributePaid(Database &db, const QVariant &nmr, const QVariant &nmp, const QVariant &ownNmp);

// Sets SDN, SDU, NDN, NDU of every record of the period: with `calculate` the
// differences against the earlier record ("Ранее"), else 0.
int SetAdditional(Database &db, const QVariant &nmr, const QVariant &nmp, bool calculate);

// Sets the address flag ADV of every record of the period ("a" or empty).
int SetAddressFlag(Database &db, const QVariant &nmr, const QVariant &nmp, const QString &adv);

}
