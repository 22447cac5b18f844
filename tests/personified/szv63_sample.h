#pragma once
// The SZV-6-3 fixture report of the output and load tests, as plain data: a batch of
// initial records (payments in March and July only, and a record without payments)
// and a cancelling batch of civil-law contracts, of an organisation whose name holds
// "&"; made on 14 February of the next year.
#include "personified/szv63/a11szv63_ops.h"

namespace szv63sample {

szv63::ExportData report(const QString &year = QStringLiteral("2012"),
                         const QString &rpfr = QStringLiteral("087-105-012345"));

}
